#include "engine/render/GlProgram.h"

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
  std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
  if (program) {
    glGetProgramInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
  }
  return std::string(text.data());
}

GLuint compile(GLenum kind, const char* source, std::string& why) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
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

bool GlProgram::build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& why) {
  std::string log;
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, log);
  if (vs == 0) {
    why = str(name, " vertex shader: ", log);
    return false;
  }
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, log);
  if (fs == 0) {
    glDeleteShader(vs);
    why = str(name, " fragment shader: ", log);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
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
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  GLint loc = glGetUniformLocation(program_, uniform);
  locations_.emplace(uniform, loc);
  return loc;
}

}  // namespace fw
