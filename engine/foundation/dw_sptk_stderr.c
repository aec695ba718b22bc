/* libSPTK.a is built without -fPIC; its one absolute reference is to `stderr`. This hidden definition,
 * linked into every shared object that takes the SPTK wrapper, lets that reference resolve inside the
 * object without a text relocation and keeps the symbol out of its exports. It is pointed at the C
 * library's stream when the object loads. */
#define _GNU_SOURCE
#include <dlfcn.h>

struct _IO_FILE;

__attribute__((visibility("hidden"))) struct _IO_FILE* stderr;

__attribute__((constructor(101))) static void dw_sptk_bind_stderr(void) {
  struct _IO_FILE** real = (struct _IO_FILE**)dlsym(RTLD_DEFAULT, "stderr");
  if (real != 0) stderr = *real;
}
