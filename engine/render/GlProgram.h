#pragma once
// A linked GL shader program with its uniform locations looked up once.
// The GL render backend and the GL UI backend use it, with their context
// current.
#include <string>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

namespace fw {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // False with the compiler's or linker's log. `defines` ("#define X 1\n"
  // lines) go right after each source's #version line: one source, several
  // programs specialised at compile time.
  bool build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& why,
             const std::string& defines = {});
  // Forgets the program without deleting it (its context is gone).
  void abandon() { program_ = 0; }

  void use() const { glUseProgram(program_); }
  GLuint id() const { return program_; }
  GLint location(const char* uniform);

  void set(const char* u, int v) { glUniform1i(location(u), v); }
  void set(const char* u, float v) { glUniform1f(location(u), v); }
  void set(const char* u, const glm::vec2& v) { glUniform2f(location(u), v.x, v.y); }
  void set(const char* u, const glm::vec3& v) { glUniform3f(location(u), v.x, v.y, v.z); }
  void set(const char* u, const glm::vec4& v) { glUniform4f(location(u), v.x, v.y, v.z, v.w); }
  void set(const char* u, const glm::mat3& m) { glUniformMatrix3fv(location(u), 1, GL_FALSE, &m[0][0]); }
  void set(const char* u, const glm::mat4& m) { glUniformMatrix4fv(location(u), 1, GL_FALSE, &m[0][0]); }

 private:
  GLuint program_ = 0;
  std::unordered_map<const char*, GLint> locations_;  // keyed by the literal's address
};

}  // namespace fw
