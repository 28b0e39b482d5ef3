#pragma once
// One linked OpenGL program with its uniform locations looked up once by name.
#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <unordered_map>

namespace render {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  /// Compiles and links; on failure logs the driver's message with `name` and answers false.
  bool build(std::string_view name, std::string_view vertex_source, std::string_view fragment_source);
  bool valid() const { return program_ != 0; }
  void use() const { glUseProgram(program_); }
  GLuint id() const { return program_; }

  /// -1 (silently ignored by GL) when the program has no such uniform.
  GLint location(const char* uniform);
  void set(const char* uniform, int value) { glUniform1i(location(uniform), value); }
  void set(const char* uniform, float value) { glUniform1f(location(uniform), value); }
  void set(const char* uniform, const glm::vec2& value) { glUniform2fv(location(uniform), 1, &value[0]); }
  void set(const char* uniform, const glm::vec3& value) { glUniform3fv(location(uniform), 1, &value[0]); }
  void set(const char* uniform, const glm::vec4& value) { glUniform4fv(location(uniform), 1, &value[0]); }
  void set(const char* uniform, const glm::mat4& value) { glUniformMatrix4fv(location(uniform), 1, GL_FALSE, &value[0][0]); }

 private:
  GLuint program_ = 0;
  std::string name_;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace render
