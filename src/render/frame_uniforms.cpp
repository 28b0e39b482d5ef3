/*
 * Gathers a frame's uniform blocks in CPU memory, sends them in one upload and then selects one by
 * its byte range. The order is begin(), add() for each block, upload(), then bind(). An index from
 * add() holds until the next begin().
 */
#include "render/frame_uniforms.hpp"

#include <algorithm>
#include <cstring>

namespace render {

FrameUniformBuffer::~FrameUniformBuffer() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
}

void FrameUniformBuffer::begin() {
  if (!buffer_) {
    glGenBuffers(1, &buffer_);
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment_);
    alignment_ = std::max(alignment_, 16);
  }
  count_ = 0;
  bound_ = -1;
  staging_.clear();
}

int FrameUniformBuffer::add(const FrameUniforms& block) {
  // Rounds the block size up to the alignment, because a bound range has to start on a multiple of
  // it. A block of 576 bytes with an alignment of 256 takes 768.
  const std::size_t stride = (sizeof(FrameUniforms) + static_cast<std::size_t>(alignment_) - 1) /
                             static_cast<std::size_t>(alignment_) * static_cast<std::size_t>(alignment_);
  staging_.resize(stride * static_cast<std::size_t>(count_ + 1));
  std::memcpy(staging_.data() + stride * static_cast<std::size_t>(count_), &block, sizeof(FrameUniforms));
  return count_++;
}

void FrameUniformBuffer::upload(RenderCounters& counters) {
  if (staging_.empty()) return;
  glBindBuffer(GL_UNIFORM_BUFFER, buffer_);
  const auto size = static_cast<GLsizeiptr>(staging_.size());
  // The store only grows; a smaller frame reuses the larger capacity.
  if (size > capacity_) {
    glBufferData(GL_UNIFORM_BUFFER, size, staging_.data(), GL_STREAM_DRAW);
    capacity_ = size;
  } else {
    // A fresh store each frame, so the driver need not wait for the last frame's draws.
    glBufferData(GL_UNIFORM_BUFFER, capacity_, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, size, staging_.data());
  }
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
  ++counters.buffer_uploads;
}

void FrameUniformBuffer::bind(int index) {
  if (index == bound_ || index < 0 || index >= count_) return;
  bound_ = index;
  // add() sizes staging_ to exactly count_ strides, so the division gives the stride back.
  const std::size_t stride = staging_.size() / static_cast<std::size_t>(count_);
  glBindBufferRange(GL_UNIFORM_BUFFER, kFrameBlockBinding, buffer_, static_cast<GLintptr>(stride * static_cast<std::size_t>(index)),
                    static_cast<GLsizeiptr>(sizeof(FrameUniforms)));
}

}  // namespace render
