/*
 * Compiles a vertex and a fragment shader with one shared block of defines, links them, and passes
 * back the driver's log when a step fails. The program name is stored only once linking has
 * succeeded, so a failed build leaves the object as it was. Uniform locations are then fetched on
 * demand and kept until the next successful build.
 */
#include "engine/render/GlProgram.h"

#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace fw {

namespace {

std::string infoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // At least one zeroed byte, so an object without a log still gives a terminated, empty string.
  std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
  if (program) {
    glGetProgramInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
  }
  return std::string(text.data());
}

GLuint compile(GLenum kind, const char* source, const std::string& defines, std::string& why) {
  GLuint shader = glCreateShader(kind);
  // The #version line must come first; the defines follow it.
  const std::string_view text(source);
  // For "#version 330 core\n" this is 18: the defines go in after 18 characters. Without a
  // #version line it is 0 and the defines come first.
  const std::size_t firstLine =
      text.rfind("#version", 0) == 0 && text.find('\n') != std::string_view::npos ? text.find('\n') + 1 : 0;
  const GLchar* parts[3] = {source, defines.c_str(), source + firstLine};
  // The first part points into the whole source, so it needs its length; -1 means the last one
  // runs to its terminator.
  const GLint lengths[3] = {static_cast<GLint>(firstLine), static_cast<GLint>(defines.size()), -1};
  glShaderSource(shader, 3, parts, lengths);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    why = infoLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (program_ != 0) glDeleteProgram(program_);
}

bool GlProgram::build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& why,
                      const std::string& defines) {
  std::string log;
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, defines, log);
  if (vs == 0) {
    why = str(name, " vertex shader: ", log);
    return false;
  }
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, defines, log);
  if (fs == 0) {
    glDeleteShader(vs);
    why = str(name, " fragment shader: ", log);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked here; GL frees them together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    why = str(name, " program: ", infoLog(program, true));
    glDeleteProgram(program);
    return false;
  }
  program_ = program;
  locations_.clear();
  return true;
}

GLint GlProgram::location(const char* uniform) {
  // Compares pointers, not text, so callers must pass string literals. A missing uniform's -1 is
  // remembered too, and glUniform ignores it.
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  GLint loc = glGetUniformLocation(program_, uniform);
  locations_.emplace(uniform, loc);
  return loc;
}

}  // namespace fw
