/*
 * Compiles a vertex and a fragment source, links them into one GL program and remembers where its
 * uniforms sit. build() sends both stages through compile() and replaces the held program only
 * after a successful link, so a failed rebuild leaves the previous one usable. The location cache
 * belongs to the linked program and is emptied when a new one takes over. The GL calls, the
 * destructor's included, need a current context.
 */
#include "render/shader_program.hpp"

#include "engine/log.hpp"

#include <string>
#include <vector>

namespace render {
namespace {

GLuint compile(GLenum type, std::string_view source, std::string_view name) {
  const GLuint shader = glCreateShader(type);
  // GLSL wants the version line first, and the copy supplies the terminating null that a
  // string_view need not have.
  const std::string text = "#version 330 core\n" + std::string(source);
  const char* data = text.c_str();
  glShaderSource(shader, 1, &data, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  engine::log::error("render: the {} shader of '{}' does not compile: {}", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                     name, log.data());
  glDeleteShader(shader);
  return 0;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::build(std::string_view name, std::string_view vertex_source, std::string_view fragment_source) {
  name_ = std::string(name);
  // Both stages are compiled before either result is checked, so one attempt logs the errors of
  // both.
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex_source, name);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source, name);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // This only flags the shaders: GL frees them when the program they are attached to goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    engine::log::error("render: the shader '{}' does not link: {}", name, log.data());
    glDeleteProgram(program);
    return false;
  }
  if (program_) glDeleteProgram(program_);
  program_ = program;
  locations_.clear();
  return true;
}

GLint ShaderProgram::location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  // A missing name is cached as -1 as well, so GL is asked once per name and link.
  const GLint where = program_ ? glGetUniformLocation(program_, uniform) : -1;
  locations_.emplace(uniform, where);
  return where;
}

}  // namespace render
