# V8 loaded on first use. libnode is a large library with tens of thousands
# of exported functions: linking it made every program start bind all of
# them (and load its own libraries) before main, although most sessions run
# no script. Instead, every V8 function our code calls (js/binding/
# v8_functions.txt) gets a small stub that jumps through a slot; a slot first
# points at a binder that loads libnode (by its soname through the program's
# run path, else from where the build found it), looks the function up and
# puts it in the slot. The first script, not the start, pays for loading V8.
#
# fv_lazy_v8(<target> <libnode path> <list file>) makes the static library
# <target> with the stubs.
function(fv_lazy_v8 target library list)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  file(STRINGS ${list} lines)
  set(names)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line AND NOT line MATCHES "^#")
      list(APPEND names ${line})
    endif()
  endforeach()
  get_filename_component(soname ${library} NAME)

  set(stubs "")
  set(binders "")
  set(slots "")
  set(strings "")
  set(index 0)
  foreach(name IN LISTS names)
    # The called name jumps through its slot; the slot starts at the binder,
    # which passes the slot's number in r11 (free at a call: no argument
    # travels in it).
    string(APPEND stubs
      "  .globl ${name}\n  .hidden ${name}\n  .type ${name}, @function\n  .p2align 3\n"
      "${name}:\n  jmp *fv_v8_slots+${index}*8(%rip)\n  .size ${name}, .-${name}\n")
    string(APPEND binders "fv_v8_bind_${index}:\n  movl $${index}, %r11d\n  jmp fv_v8_bind_common\n")
    string(APPEND slots "  .quad fv_v8_bind_${index}\n")
    string(APPEND strings "  \"${name}\",\n")
    math(EXPR index "${index} + 1")
  endforeach()

  set(source ${CMAKE_BINARY_DIR}/generated/${target}.c)
  string(CONCAT text "/* Made by cmake/LazyV8.cmake from ${list}. */\n"
"#define _GNU_SOURCE\n"
"#include <dlfcn.h>\n"
"#include <pthread.h>\n"
"#include <stdio.h>\n"
"#include <stdlib.h>\n\n"
"static const char* const kNames[${index}] = {\n${strings}};\n\n"
"extern __attribute__((visibility(\"hidden\"))) void* fv_v8_slots[${index}];\n\n"
"/* RTLD_DEEPBIND: libnode binds its own symbols first. Loaded late, after\n"
"   the toolkit's libraries, each of its tens of thousands of references\n"
"   would otherwise search them all before libnode itself (twice the time). */\n"
"static void* LoadV8(void) {\n"
"  const int flags = RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND;\n"
"  void* handle = dlopen(\"${soname}\", flags);\n"
"  if (!handle)\n"
"    handle = dlopen(\"${library}\", flags);\n"
"  if (!handle) {\n"
"    fprintf(stderr, \"the script engine cannot be loaded: %s\\n\", dlerror());\n"
"    abort();\n"
"  }\n"
"  return handle;\n"
"}\n\n"
"/* The address of function `index`, now also in its slot. */\n"
"__attribute__((visibility(\"hidden\"))) void* fv_v8_bind(unsigned index) {\n"
"  static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;\n"
"  static void* handle;\n"
"  pthread_mutex_lock(&lock);\n"
"  if (!handle)\n"
"    handle = LoadV8();\n"
"  void* address = dlsym(handle, kNames[index]);\n"
"  if (!address) {\n"
"    fprintf(stderr, \"the script engine has no %s\\n\", kNames[index]);\n"
"    abort();\n"
"  }\n"
"  __atomic_store_n(&fv_v8_slots[index], address, __ATOMIC_RELEASE);\n"
"  pthread_mutex_unlock(&lock);\n"
"  return address;\n"
"}\n\n"
"__asm__(\n"
"  \".text\\n\"\n")
  # The asm text goes in as C string lines.
  string(CONCAT asm "${stubs}${binders}"
    "  .p2align 4\n"
    "fv_v8_bind_common:\n"
    # Keeps the argument registers (integer, vector and the vector count in
    # al) across the binder, then jumps to the function with them.
    "  pushq %rbp\n  movq %rsp, %rbp\n  andq $-16, %rsp\n  subq $192, %rsp\n"
    "  movq %rdi, 0(%rsp)\n  movq %rsi, 8(%rsp)\n  movq %rdx, 16(%rsp)\n  movq %rcx, 24(%rsp)\n"
    "  movq %r8, 32(%rsp)\n  movq %r9, 40(%rsp)\n  movq %rax, 48(%rsp)\n  movq %r11, 56(%rsp)\n"
    "  movdqa %xmm0, 64(%rsp)\n  movdqa %xmm1, 80(%rsp)\n  movdqa %xmm2, 96(%rsp)\n  movdqa %xmm3, 112(%rsp)\n"
    "  movdqa %xmm4, 128(%rsp)\n  movdqa %xmm5, 144(%rsp)\n  movdqa %xmm6, 160(%rsp)\n  movdqa %xmm7, 176(%rsp)\n"
    "  movl %r11d, %edi\n  call fv_v8_bind\n  movq %rax, %r10\n"
    "  movq 0(%rsp), %rdi\n  movq 8(%rsp), %rsi\n  movq 16(%rsp), %rdx\n  movq 24(%rsp), %rcx\n"
    "  movq 32(%rsp), %r8\n  movq 40(%rsp), %r9\n  movq 48(%rsp), %rax\n"
    "  movdqa 64(%rsp), %xmm0\n  movdqa 80(%rsp), %xmm1\n  movdqa 96(%rsp), %xmm2\n  movdqa 112(%rsp), %xmm3\n"
    "  movdqa 128(%rsp), %xmm4\n  movdqa 144(%rsp), %xmm5\n  movdqa 160(%rsp), %xmm6\n  movdqa 176(%rsp), %xmm7\n"
    "  movq %rbp, %rsp\n  popq %rbp\n  jmp *%r10\n"
    "  .data\n  .p2align 3\n  .globl fv_v8_slots\n  .hidden fv_v8_slots\n"
    "fv_v8_slots:\n${slots}"
    "  .text\n")
  string(REPLACE "\n" "\\n\"\n  \"" asm "${asm}")
  string(APPEND text "  \"${asm}\");\n")
  file(CONFIGURE OUTPUT ${source} CONTENT "${text}" @ONLY)
  add_library(${target} STATIC ${source})
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
  # The soname resolves through the run path $ORIGIN/../lib of the build's
  # programs, as it does beside the installed ones.
  file(MAKE_DIRECTORY ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
  file(CREATE_LINK ${library} ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/${soname} SYMBOLIC)
endfunction()
