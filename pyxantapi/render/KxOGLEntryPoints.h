#pragma once
// The one list of the entry points that the extension table loads, in load order within
// each group. Each line is
//   KX_GL_VOID(group, forwarded, name, (parameters), (arguments))
//   KX_GL_RET(group, forwarded, name, result type, (parameters), (arguments), missing)
// where `forwarded` is F when the table has a forwarding method of that name (N: loaded
// only so that its group can be judged) and `missing` is what the forwarder returns when
// the entry is absent. The groups: GL12..GL20 the core versions, DRE draw range elements,
// OCC occlusion query, VBO vertex buffer objects, FBO frame-buffer objects, PBUF the
// p-buffer functions and PIXF the pixel-format functions (both served over EGL).
#include <GL/gl.h>
#include <GL/glext.h>

#include "KxRenderTypes.h"

// clang-format off
#define KX_GL_ENTRY_POINTS \
  KX_GL_VOID(GL12, F, glCopyTexSubImage3D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLint x, GLint y, GLsizei width, GLsizei height), (target, level, xoffset, yoffset, zoffset, x, y, width, height)) \
  KX_GL_VOID(GL12, F, glDrawRangeElements, (GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void *indices), (mode, start, end, count, type, indices)) \
  KX_GL_VOID(GL12, F, glTexImage3D, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLsizei depth, GLint border, GLenum format, GLenum type, const void *pixels), (target, level, internalformat, width, height, depth, border, format, type, pixels)) \
  KX_GL_VOID(GL12, F, glTexSubImage3D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type, const void *pixels), (target, level, xoffset, yoffset, zoffset, width, height, depth, format, type, pixels)) \
  KX_GL_VOID(GL13, F, glActiveTexture, (GLenum texture), (texture)) \
  KX_GL_VOID(GL13, F, glClientActiveTexture, (GLenum texture), (texture)) \
  KX_GL_VOID(GL13, N, glCompressedTexImage1D, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLint border, GLsizei imageSize, const void *data), (target, level, internalformat, width, border, imageSize, data)) \
  KX_GL_VOID(GL13, N, glCompressedTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void *data), (target, level, internalformat, width, height, border, imageSize, data)) \
  KX_GL_VOID(GL13, N, glCompressedTexImage3D, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLsizei depth, GLint border, GLsizei imageSize, const void *data), (target, level, internalformat, width, height, depth, border, imageSize, data)) \
  KX_GL_VOID(GL13, N, glCompressedTexSubImage1D, (GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format, GLsizei imageSize, const void *data), (target, level, xoffset, width, format, imageSize, data)) \
  KX_GL_VOID(GL13, N, glCompressedTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLsizei imageSize, const void *data), (target, level, xoffset, yoffset, width, height, format, imageSize, data)) \
  KX_GL_VOID(GL13, N, glCompressedTexSubImage3D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLsizei imageSize, const void *data), (target, level, xoffset, yoffset, zoffset, width, height, depth, format, imageSize, data)) \
  KX_GL_VOID(GL13, N, glGetCompressedTexImage, (GLenum target, GLint level, void *img), (target, level, img)) \
  KX_GL_VOID(GL13, N, glLoadTransposeMatrixd, (const GLdouble *m), (m)) \
  KX_GL_VOID(GL13, N, glLoadTransposeMatrixf, (const GLfloat *m), (m)) \
  KX_GL_VOID(GL13, N, glMultTransposeMatrixd, (const GLdouble *m), (m)) \
  KX_GL_VOID(GL13, N, glMultTransposeMatrixf, (const GLfloat *m), (m)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord1d, (GLenum target, GLdouble s), (target, s)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord1dv, (GLenum target, const GLdouble *v), (target, v)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord1f, (GLenum target, GLfloat s), (target, s)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord1fv, (GLenum target, const GLfloat *v), (target, v)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord1i, (GLenum target, GLint s), (target, s)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord1iv, (GLenum target, const GLint *v), (target, v)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord1s, (GLenum target, GLshort s), (target, s)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord1sv, (GLenum target, const GLshort *v), (target, v)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord2d, (GLenum target, GLdouble s, GLdouble t), (target, s, t)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord2dv, (GLenum target, const GLdouble *v), (target, v)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord2f, (GLenum target, GLfloat s, GLfloat t), (target, s, t)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord2fv, (GLenum target, const GLfloat *v), (target, v)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord2i, (GLenum target, GLint s, GLint t), (target, s, t)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord2iv, (GLenum target, const GLint *v), (target, v)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord2s, (GLenum target, GLshort s, GLshort t), (target, s, t)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord2sv, (GLenum target, const GLshort *v), (target, v)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord3d, (GLenum target, GLdouble s, GLdouble t, GLdouble r), (target, s, t, r)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord3dv, (GLenum target, const GLdouble *v), (target, v)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord3f, (GLenum target, GLfloat s, GLfloat t, GLfloat r), (target, s, t, r)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord3fv, (GLenum target, const GLfloat *v), (target, v)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord3i, (GLenum target, GLint s, GLint t, GLint r), (target, s, t, r)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord3iv, (GLenum target, const GLint *v), (target, v)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord3s, (GLenum target, GLshort s, GLshort t, GLshort r), (target, s, t, r)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord3sv, (GLenum target, const GLshort *v), (target, v)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord4d, (GLenum target, GLdouble s, GLdouble t, GLdouble r, GLdouble q), (target, s, t, r, q)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord4dv, (GLenum target, const GLdouble *v), (target, v)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord4f, (GLenum target, GLfloat s, GLfloat t, GLfloat r, GLfloat q), (target, s, t, r, q)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord4fv, (GLenum target, const GLfloat *v), (target, v)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord4i, (GLenum target, GLint s, GLint t, GLint r, GLint q), (target, s, t, r, q)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord4iv, (GLenum target, const GLint *v), (target, v)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord4s, (GLenum target, GLshort s, GLshort t, GLshort r, GLshort q), (target, s, t, r, q)) \
  KX_GL_VOID(GL13, F, glMultiTexCoord4sv, (GLenum target, const GLshort *v), (target, v)) \
  KX_GL_VOID(GL13, F, glSampleCoverage, (GLfloat value, GLboolean invert), (value, invert)) \
  KX_GL_VOID(GL14, N, glBlendColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha)) \
  KX_GL_VOID(GL14, N, glBlendEquation, (GLenum mode), (mode)) \
  KX_GL_VOID(GL14, N, glBlendFuncSeparate, (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha), (sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha)) \
  KX_GL_VOID(GL14, N, glFogCoordPointer, (GLenum type, GLsizei stride, const void *pointer), (type, stride, pointer)) \
  KX_GL_VOID(GL14, N, glFogCoordd, (GLdouble coord), (coord)) \
  KX_GL_VOID(GL14, N, glFogCoorddv, (const GLdouble *coord), (coord)) \
  KX_GL_VOID(GL14, N, glFogCoordf, (GLfloat coord), (coord)) \
  KX_GL_VOID(GL14, N, glFogCoordfv, (const GLfloat *coord), (coord)) \
  KX_GL_VOID(GL14, F, glMultiDrawArrays, (GLenum mode, const GLint *first, const GLsizei *count, GLsizei drawcount), (mode, first, count, drawcount)) \
  KX_GL_VOID(GL14, F, glMultiDrawElements, (GLenum mode, const GLsizei *count, GLenum type, const void *const*indices, GLsizei drawcount), (mode, count, type, indices, drawcount)) \
  KX_GL_VOID(GL14, N, glPointParameterf, (GLenum pname, GLfloat param), (pname, param)) \
  KX_GL_VOID(GL14, N, glPointParameterfv, (GLenum pname, const GLfloat *params), (pname, params)) \
  KX_GL_VOID(GL14, N, glSecondaryColor3b, (GLbyte red, GLbyte green, GLbyte blue), (red, green, blue)) \
  KX_GL_VOID(GL14, N, glSecondaryColor3bv, (const GLbyte *v), (v)) \
  KX_GL_VOID(GL14, N, glSecondaryColor3d, (GLdouble red, GLdouble green, GLdouble blue), (red, green, blue)) \
  KX_GL_VOID(GL14, N, glSecondaryColor3dv, (const GLdouble *v), (v)) \
  KX_GL_VOID(GL14, N, glSecondaryColor3f, (GLfloat red, GLfloat green, GLfloat blue), (red, green, blue)) \
  KX_GL_VOID(GL14, N, glSecondaryColor3fv, (const GLfloat *v), (v)) \
  KX_GL_VOID(GL14, N, glSecondaryColor3i, (GLint red, GLint green, GLint blue), (red, green, blue)) \
  KX_GL_VOID(GL14, N, glSecondaryColor3iv, (const GLint *v), (v)) \
  KX_GL_VOID(GL14, N, glSecondaryColor3s, (GLshort red, GLshort green, GLshort blue), (red, green, blue)) \
  KX_GL_VOID(GL14, N, glSecondaryColor3sv, (const GLshort *v), (v)) \
  KX_GL_VOID(GL14, N, glSecondaryColor3ub, (GLubyte red, GLubyte green, GLubyte blue), (red, green, blue)) \
  KX_GL_VOID(GL14, N, glSecondaryColor3ubv, (const GLubyte *v), (v)) \
  KX_GL_VOID(GL14, N, glSecondaryColor3ui, (GLuint red, GLuint green, GLuint blue), (red, green, blue)) \
  KX_GL_VOID(GL14, N, glSecondaryColor3uiv, (const GLuint *v), (v)) \
  KX_GL_VOID(GL14, N, glSecondaryColor3us, (GLushort red, GLushort green, GLushort blue), (red, green, blue)) \
  KX_GL_VOID(GL14, N, glSecondaryColor3usv, (const GLushort *v), (v)) \
  KX_GL_VOID(GL14, N, glSecondaryColorPointer, (GLint size, GLenum type, GLsizei stride, const void *pointer), (size, type, stride, pointer)) \
  KX_GL_VOID(GL14, N, glWindowPos2d, (GLdouble x, GLdouble y), (x, y)) \
  KX_GL_VOID(GL14, N, glWindowPos2dv, (const GLdouble *v), (v)) \
  KX_GL_VOID(GL14, N, glWindowPos2f, (GLfloat x, GLfloat y), (x, y)) \
  KX_GL_VOID(GL14, N, glWindowPos2fv, (const GLfloat *v), (v)) \
  KX_GL_VOID(GL14, N, glWindowPos2i, (GLint x, GLint y), (x, y)) \
  KX_GL_VOID(GL14, N, glWindowPos2iv, (const GLint *v), (v)) \
  KX_GL_VOID(GL14, N, glWindowPos2s, (GLshort x, GLshort y), (x, y)) \
  KX_GL_VOID(GL14, N, glWindowPos2sv, (const GLshort *v), (v)) \
  KX_GL_VOID(GL14, N, glWindowPos3d, (GLdouble x, GLdouble y, GLdouble z), (x, y, z)) \
  KX_GL_VOID(GL14, N, glWindowPos3dv, (const GLdouble *v), (v)) \
  KX_GL_VOID(GL14, N, glWindowPos3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z)) \
  KX_GL_VOID(GL14, N, glWindowPos3fv, (const GLfloat *v), (v)) \
  KX_GL_VOID(GL14, N, glWindowPos3i, (GLint x, GLint y, GLint z), (x, y, z)) \
  KX_GL_VOID(GL14, N, glWindowPos3iv, (const GLint *v), (v)) \
  KX_GL_VOID(GL14, N, glWindowPos3s, (GLshort x, GLshort y, GLshort z), (x, y, z)) \
  KX_GL_VOID(GL14, N, glWindowPos3sv, (const GLshort *v), (v)) \
  KX_GL_VOID(GL15, F, glGenQueries, (GLsizei n, GLuint *ids), (n, ids)) \
  KX_GL_VOID(GL15, F, glDeleteQueries, (GLsizei n, const GLuint *ids), (n, ids)) \
  KX_GL_RET(GL15, F, glIsQuery, GLboolean, (GLuint id), (id), 0) \
  KX_GL_VOID(GL15, F, glBeginQuery, (GLenum target, GLuint id), (target, id)) \
  KX_GL_VOID(GL15, F, glEndQuery, (GLenum target), (target)) \
  KX_GL_VOID(GL15, F, glGetQueryiv, (GLenum target, GLenum pname, GLint *params), (target, pname, params)) \
  KX_GL_VOID(GL15, F, glGetQueryObjectiv, (GLuint id, GLenum pname, GLint *params), (id, pname, params)) \
  KX_GL_VOID(GL15, F, glGetQueryObjectuiv, (GLuint id, GLenum pname, GLuint *params), (id, pname, params)) \
  KX_GL_VOID(GL15, F, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer)) \
  KX_GL_VOID(GL15, F, glDeleteBuffers, (GLsizei n, const GLuint *buffers), (n, buffers)) \
  KX_GL_VOID(GL15, F, glGenBuffers, (GLsizei n, GLuint *buffers), (n, buffers)) \
  KX_GL_RET(GL15, F, glIsBuffer, GLboolean, (GLuint buffer), (buffer), 0) \
  KX_GL_VOID(GL15, F, glBufferData, (GLenum target, GLsizeiptr size, const void *data, GLenum usage), (target, size, data, usage)) \
  KX_GL_VOID(GL15, F, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void *data), (target, offset, size, data)) \
  KX_GL_VOID(GL15, F, glGetBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, void *data), (target, offset, size, data)) \
  KX_GL_RET(GL15, F, glMapBuffer, void *, (GLenum target, GLenum access), (target, access), 0) \
  KX_GL_RET(GL15, F, glUnmapBuffer, GLboolean, (GLenum target), (target), 0) \
  KX_GL_VOID(GL15, F, glGetBufferParameteriv, (GLenum target, GLenum pname, GLint *params), (target, pname, params)) \
  KX_GL_VOID(GL15, F, glGetBufferPointerv, (GLenum target, GLenum pname, void **params), (target, pname, params)) \
  KX_GL_VOID(GL20, F, glAttachShader, (GLuint program, GLuint shader), (program, shader)) \
  KX_GL_VOID(GL20, F, glBindAttribLocation, (GLuint program, GLuint index, const GLchar *name), (program, index, name)) \
  KX_GL_VOID(GL20, F, glBlendEquationSeparate, (GLenum modeRGB, GLenum modeAlpha), (modeRGB, modeAlpha)) \
  KX_GL_VOID(GL20, F, glCompileShader, (GLuint shader), (shader)) \
  KX_GL_RET(GL20, F, glCreateProgram, GLuint, (), (), 0) \
  KX_GL_RET(GL20, F, glCreateShader, GLuint, (GLenum type), (type), 0) \
  KX_GL_VOID(GL20, F, glDeleteProgram, (GLuint program), (program)) \
  KX_GL_VOID(GL20, F, glDeleteShader, (GLuint shader), (shader)) \
  KX_GL_VOID(GL20, F, glDetachShader, (GLuint program, GLuint shader), (program, shader)) \
  KX_GL_VOID(GL20, F, glDisableVertexAttribArray, (GLuint index), (index)) \
  KX_GL_VOID(GL20, F, glDrawBuffers, (GLsizei n, const GLenum *bufs), (n, bufs)) \
  KX_GL_VOID(GL20, F, glEnableVertexAttribArray, (GLuint index), (index)) \
  KX_GL_VOID(GL20, F, glGetActiveAttrib, (GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLint *size, GLenum *type, GLchar *name), (program, index, bufSize, length, size, type, name)) \
  KX_GL_VOID(GL20, F, glGetActiveUniform, (GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLint *size, GLenum *type, GLchar *name), (program, index, bufSize, length, size, type, name)) \
  KX_GL_VOID(GL20, F, glGetAttachedShaders, (GLuint program, GLsizei maxCount, GLsizei *count, GLuint *shaders), (program, maxCount, count, shaders)) \
  KX_GL_RET(GL20, F, glGetAttribLocation, GLint, (GLuint program, const GLchar *name), (program, name), -1) \
  KX_GL_VOID(GL20, F, glGetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei *length, GLchar *infoLog), (program, bufSize, length, infoLog)) \
  KX_GL_VOID(GL20, F, glGetProgramiv, (GLuint program, GLenum pname, GLint *params), (program, pname, params)) \
  KX_GL_VOID(GL20, F, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *infoLog), (shader, bufSize, length, infoLog)) \
  KX_GL_VOID(GL20, F, glGetShaderSource, (GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *source), (shader, bufSize, length, source)) \
  KX_GL_VOID(GL20, F, glGetShaderiv, (GLuint shader, GLenum pname, GLint *params), (shader, pname, params)) \
  KX_GL_RET(GL20, F, glGetUniformLocation, GLint, (GLuint program, const GLchar *name), (program, name), -1) \
  KX_GL_VOID(GL20, F, glGetUniformfv, (GLuint program, GLint location, GLfloat *params), (program, location, params)) \
  KX_GL_VOID(GL20, F, glGetUniformiv, (GLuint program, GLint location, GLint *params), (program, location, params)) \
  KX_GL_VOID(GL20, F, glGetVertexAttribPointerv, (GLuint index, GLenum pname, void **pointer), (index, pname, pointer)) \
  KX_GL_VOID(GL20, F, glGetVertexAttribdv, (GLuint index, GLenum pname, GLdouble *params), (index, pname, params)) \
  KX_GL_VOID(GL20, F, glGetVertexAttribfv, (GLuint index, GLenum pname, GLfloat *params), (index, pname, params)) \
  KX_GL_VOID(GL20, F, glGetVertexAttribiv, (GLuint index, GLenum pname, GLint *params), (index, pname, params)) \
  KX_GL_RET(GL20, F, glIsProgram, GLboolean, (GLuint program), (program), 0) \
  KX_GL_RET(GL20, F, glIsShader, GLboolean, (GLuint shader), (shader), 0) \
  KX_GL_VOID(GL20, F, glLinkProgram, (GLuint program), (program)) \
  KX_GL_VOID(GL20, F, glShaderSource, (GLuint shader, GLsizei count, const GLchar *const*string, const GLint *length), (shader, count, string, length)) \
  KX_GL_VOID(GL20, F, glStencilFuncSeparate, (GLenum face, GLenum func, GLint ref, GLuint mask), (face, func, ref, mask)) \
  KX_GL_VOID(GL20, F, glStencilMaskSeparate, (GLenum face, GLuint mask), (face, mask)) \
  KX_GL_VOID(GL20, F, glStencilOpSeparate, (GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass), (face, sfail, dpfail, dppass)) \
  KX_GL_VOID(GL20, F, glUniform1f, (GLint location, GLfloat v0), (location, v0)) \
  KX_GL_VOID(GL20, F, glUniform1fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value)) \
  KX_GL_VOID(GL20, F, glUniform1i, (GLint location, GLint v0), (location, v0)) \
  KX_GL_VOID(GL20, F, glUniform1iv, (GLint location, GLsizei count, const GLint *value), (location, count, value)) \
  KX_GL_VOID(GL20, F, glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1)) \
  KX_GL_VOID(GL20, F, glUniform2fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value)) \
  KX_GL_VOID(GL20, F, glUniform2i, (GLint location, GLint v0, GLint v1), (location, v0, v1)) \
  KX_GL_VOID(GL20, F, glUniform2iv, (GLint location, GLsizei count, const GLint *value), (location, count, value)) \
  KX_GL_VOID(GL20, F, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), (location, v0, v1, v2)) \
  KX_GL_VOID(GL20, F, glUniform3fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value)) \
  KX_GL_VOID(GL20, F, glUniform3i, (GLint location, GLint v0, GLint v1, GLint v2), (location, v0, v1, v2)) \
  KX_GL_VOID(GL20, F, glUniform3iv, (GLint location, GLsizei count, const GLint *value), (location, count, value)) \
  KX_GL_VOID(GL20, F, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3), (location, v0, v1, v2, v3)) \
  KX_GL_VOID(GL20, F, glUniform4fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value)) \
  KX_GL_VOID(GL20, F, glUniform4i, (GLint location, GLint v0, GLint v1, GLint v2, GLint v3), (location, v0, v1, v2, v3)) \
  KX_GL_VOID(GL20, F, glUniform4iv, (GLint location, GLsizei count, const GLint *value), (location, count, value)) \
  KX_GL_VOID(GL20, F, glUniformMatrix2fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value)) \
  KX_GL_VOID(GL20, F, glUniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value)) \
  KX_GL_VOID(GL20, F, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value)) \
  KX_GL_VOID(GL20, F, glUseProgram, (GLuint program), (program)) \
  KX_GL_VOID(GL20, F, glValidateProgram, (GLuint program), (program)) \
  KX_GL_VOID(GL20, F, glVertexAttrib1d, (GLuint index, GLdouble x), (index, x)) \
  KX_GL_VOID(GL20, F, glVertexAttrib1dv, (GLuint index, const GLdouble *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib1f, (GLuint index, GLfloat x), (index, x)) \
  KX_GL_VOID(GL20, F, glVertexAttrib1fv, (GLuint index, const GLfloat *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib1s, (GLuint index, GLshort x), (index, x)) \
  KX_GL_VOID(GL20, F, glVertexAttrib1sv, (GLuint index, const GLshort *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib2d, (GLuint index, GLdouble x, GLdouble y), (index, x, y)) \
  KX_GL_VOID(GL20, F, glVertexAttrib2dv, (GLuint index, const GLdouble *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib2f, (GLuint index, GLfloat x, GLfloat y), (index, x, y)) \
  KX_GL_VOID(GL20, F, glVertexAttrib2fv, (GLuint index, const GLfloat *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib2s, (GLuint index, GLshort x, GLshort y), (index, x, y)) \
  KX_GL_VOID(GL20, F, glVertexAttrib2sv, (GLuint index, const GLshort *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib3d, (GLuint index, GLdouble x, GLdouble y, GLdouble z), (index, x, y, z)) \
  KX_GL_VOID(GL20, F, glVertexAttrib3dv, (GLuint index, const GLdouble *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib3f, (GLuint index, GLfloat x, GLfloat y, GLfloat z), (index, x, y, z)) \
  KX_GL_VOID(GL20, F, glVertexAttrib3fv, (GLuint index, const GLfloat *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib3s, (GLuint index, GLshort x, GLshort y, GLshort z), (index, x, y, z)) \
  KX_GL_VOID(GL20, F, glVertexAttrib3sv, (GLuint index, const GLshort *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib4Nbv, (GLuint index, const GLbyte *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib4Niv, (GLuint index, const GLint *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib4Nsv, (GLuint index, const GLshort *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib4Nub, (GLuint index, GLubyte x, GLubyte y, GLubyte z, GLubyte w), (index, x, y, z, w)) \
  KX_GL_VOID(GL20, F, glVertexAttrib4Nubv, (GLuint index, const GLubyte *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib4Nuiv, (GLuint index, const GLuint *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib4Nusv, (GLuint index, const GLushort *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib4bv, (GLuint index, const GLbyte *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib4d, (GLuint index, GLdouble x, GLdouble y, GLdouble z, GLdouble w), (index, x, y, z, w)) \
  KX_GL_VOID(GL20, F, glVertexAttrib4dv, (GLuint index, const GLdouble *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib4f, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w), (index, x, y, z, w)) \
  KX_GL_VOID(GL20, F, glVertexAttrib4fv, (GLuint index, const GLfloat *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib4iv, (GLuint index, const GLint *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib4s, (GLuint index, GLshort x, GLshort y, GLshort z, GLshort w), (index, x, y, z, w)) \
  KX_GL_VOID(GL20, F, glVertexAttrib4sv, (GLuint index, const GLshort *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib4ubv, (GLuint index, const GLubyte *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib4uiv, (GLuint index, const GLuint *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttrib4usv, (GLuint index, const GLushort *v), (index, v)) \
  KX_GL_VOID(GL20, F, glVertexAttribPointer, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void *pointer), (index, size, type, normalized, stride, pointer)) \
  KX_GL_VOID(DRE, F, glDrawRangeElementsEXT, (GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void *indices), (mode, start, end, count, type, indices)) \
  KX_GL_VOID(OCC, F, glBeginQueryARB, (GLenum target, GLuint id), (target, id)) \
  KX_GL_VOID(OCC, F, glDeleteQueriesARB, (GLsizei n, const GLuint *ids), (n, ids)) \
  KX_GL_VOID(OCC, F, glEndQueryARB, (GLenum target), (target)) \
  KX_GL_VOID(OCC, F, glGenQueriesARB, (GLsizei n, GLuint *ids), (n, ids)) \
  KX_GL_VOID(OCC, F, glGetQueryObjectivARB, (GLuint id, GLenum pname, GLint *params), (id, pname, params)) \
  KX_GL_VOID(OCC, F, glGetQueryObjectuivARB, (GLuint id, GLenum pname, GLuint *params), (id, pname, params)) \
  KX_GL_VOID(OCC, F, glGetQueryivARB, (GLenum target, GLenum pname, GLint *params), (target, pname, params)) \
  KX_GL_RET(OCC, F, glIsQueryARB, GLboolean, (GLuint id), (id), 0) \
  KX_GL_VOID(VBO, F, glBindBufferARB, (GLenum target, GLuint buffer), (target, buffer)) \
  KX_GL_VOID(VBO, F, glDeleteBuffersARB, (GLsizei n, const GLuint *buffers), (n, buffers)) \
  KX_GL_VOID(VBO, F, glGenBuffersARB, (GLsizei n, GLuint *buffers), (n, buffers)) \
  KX_GL_RET(VBO, F, glIsBufferARB, GLboolean, (GLuint buffer), (buffer), 0) \
  KX_GL_VOID(VBO, F, glBufferDataARB, (GLenum target, GLsizeiptrARB size, const void *data, GLenum usage), (target, size, data, usage)) \
  KX_GL_VOID(VBO, F, glBufferSubDataARB, (GLenum target, GLintptrARB offset, GLsizeiptrARB size, const void *data), (target, offset, size, data)) \
  KX_GL_VOID(VBO, F, glGetBufferSubDataARB, (GLenum target, GLintptrARB offset, GLsizeiptrARB size, void *data), (target, offset, size, data)) \
  KX_GL_RET(VBO, F, glMapBufferARB, void *, (GLenum target, GLenum access), (target, access), 0) \
  KX_GL_RET(VBO, F, glUnmapBufferARB, GLboolean, (GLenum target), (target), 0) \
  KX_GL_VOID(VBO, F, glGetBufferParameterivARB, (GLenum target, GLenum pname, GLint *params), (target, pname, params)) \
  KX_GL_VOID(VBO, F, glGetBufferPointervARB, (GLenum target, GLenum pname, void **params), (target, pname, params)) \
  KX_GL_RET(FBO, F, glIsRenderbufferEXT, GLboolean, (GLuint renderbuffer), (renderbuffer), 0) \
  KX_GL_VOID(FBO, F, glBindRenderbufferEXT, (GLenum target, GLuint renderbuffer), (target, renderbuffer)) \
  KX_GL_VOID(FBO, F, glDeleteRenderbuffersEXT, (GLsizei n, const GLuint *renderbuffers), (n, renderbuffers)) \
  KX_GL_VOID(FBO, F, glGenRenderbuffersEXT, (GLsizei n, GLuint *renderbuffers), (n, renderbuffers)) \
  KX_GL_VOID(FBO, F, glRenderbufferStorageEXT, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height), (target, internalformat, width, height)) \
  KX_GL_VOID(FBO, F, glGetRenderbufferParameterivEXT, (GLenum target, GLenum pname, GLint *params), (target, pname, params)) \
  KX_GL_RET(FBO, F, glIsFramebufferEXT, GLboolean, (GLuint framebuffer), (framebuffer), 0) \
  KX_GL_VOID(FBO, F, glBindFramebufferEXT, (GLenum target, GLuint framebuffer), (target, framebuffer)) \
  KX_GL_VOID(FBO, F, glDeleteFramebuffersEXT, (GLsizei n, const GLuint *framebuffers), (n, framebuffers)) \
  KX_GL_VOID(FBO, F, glGenFramebuffersEXT, (GLsizei n, GLuint *framebuffers), (n, framebuffers)) \
  KX_GL_RET(FBO, F, glCheckFramebufferStatusEXT, GLenum, (GLenum target), (target), 0x8CDD) \
  KX_GL_VOID(FBO, F, glFramebufferTexture1DEXT, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level), (target, attachment, textarget, texture, level)) \
  KX_GL_VOID(FBO, F, glFramebufferTexture2DEXT, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level), (target, attachment, textarget, texture, level)) \
  KX_GL_VOID(FBO, F, glFramebufferTexture3DEXT, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level, GLint zoffset), (target, attachment, textarget, texture, level, zoffset)) \
  KX_GL_VOID(FBO, F, glFramebufferRenderbufferEXT, (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer), (target, attachment, renderbuffertarget, renderbuffer)) \
  KX_GL_VOID(FBO, F, glGetFramebufferAttachmentParameterivEXT, (GLenum target, GLenum attachment, GLenum pname, GLint *params), (target, attachment, pname, params)) \
  KX_GL_VOID(FBO, F, glGenerateMipmapEXT, (GLenum target), (target)) \
  KX_GL_RET(PBUF, F, wglCreatePbufferARB, KxPBufferHandle, (KxDeviceContext dc, int format, int width, int height, const int* attribs), (dc, format, width, height, attribs), nullptr) \
  KX_GL_RET(PBUF, F, wglGetPbufferDCARB, KxDeviceContext, (KxPBufferHandle pbuffer), (pbuffer), nullptr) \
  KX_GL_RET(PBUF, F, wglReleasePbufferDCARB, int, (KxPBufferHandle pbuffer, KxDeviceContext dc), (pbuffer, dc), 0) \
  KX_GL_RET(PBUF, F, wglDestroyPbufferARB, int, (KxPBufferHandle pbuffer), (pbuffer), 0) \
  KX_GL_RET(PBUF, F, wglQueryPbufferARB, int, (KxPBufferHandle pbuffer, int attribute, int* value), (pbuffer, attribute, value), 0) \
  KX_GL_RET(PIXF, F, wglGetPixelFormatAttribivARB, int, (KxDeviceContext dc, int format, int layer, unsigned count, const int* attributes, int* values), (dc, format, layer, count, attributes, values), 0) \
  KX_GL_RET(PIXF, F, wglGetPixelFormatAttribfvARB, int, (KxDeviceContext dc, int format, int layer, unsigned count, const int* attributes, float* values), (dc, format, layer, count, attributes, values), 0) \
  KX_GL_RET(PIXF, F, wglChoosePixelFormatARB, int, (KxDeviceContext dc, const int* intAttributes, const float* floatAttributes, unsigned maxFormats, int* formats, unsigned* formatCount), (dc, intAttributes, floatAttributes, maxFormats, formats, formatCount), 0)
// clang-format on
