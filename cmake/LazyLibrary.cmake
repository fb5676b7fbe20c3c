# Shared libraries loaded on first use. A library that most sessions never
# call (V8 for document scripts, libcurl for downloads, libcups for print
# jobs) would otherwise be loaded, with the libraries it needs in turn, and
# its symbols bound before main: time at every start, and the pages of all
# those libraries resident in every process. Instead, every function of it
# our code calls (one name a line in a list file) gets a small stub that
# jumps through a slot; a slot first points at a binder that loads the
# library (by its soname, through the program's run path and the system's
# folders, else from the fallback path), looks the function up and puts it
# in the slot. The first call, not the start, pays for loading it. Only
# functions go through stubs: a library whose variables our code reads
# cannot be loaded this way.
#
# fv_lazy_library(<target> <soname> <list file> WHAT <text>
#                 [FALLBACK <path>] [DEEPBIND])
# makes the static library <target> with the stubs. WHAT names the library
# in the message of a process that cannot load it (it stops then, as it
# would have at the start with the library linked). With FALLBACK the
# build's library folder gets a link by the soname to that file. DEEPBIND
# makes the library bind its own symbols first.
function(fv_lazy_library target soname list)
  cmake_parse_arguments(PARSE_ARGV 3 arg "DEEPBIND" "WHAT;FALLBACK" "")
  set(library ${soname})
  if(arg_FALLBACK)
    set(library ${arg_FALLBACK})
  endif()
  set(flags "RTLD_NOW | RTLD_LOCAL")
  if(arg_DEEPBIND)
    set(flags "RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND")
  endif()
  set(p ${target})
  set(has_fallback 0)
  if(arg_FALLBACK)
    set(has_fallback 1)
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  file(STRINGS ${list} lines)
  set(names)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line AND NOT line MATCHES "^#")
      list(APPEND names ${line})
    endif()
  endforeach()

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
      "${name}:\n  jmp *${p}_slots+${index}*8(%rip)\n  .size ${name}, .-${name}\n")
    string(APPEND binders "${p}_bind_${index}:\n  movl $${index}, %r11d\n  jmp ${p}_bind_common\n")
    string(APPEND slots "  .quad ${p}_bind_${index}\n")
    string(APPEND strings "  \"${name}\",\n")
    math(EXPR index "${index} + 1")
  endforeach()

  set(source ${CMAKE_BINARY_DIR}/generated/${target}.c)
  string(CONCAT text "/* Made by cmake/LazyLibrary.cmake from ${list}. */\n"
"#define _GNU_SOURCE\n"
"#include <dlfcn.h>\n"
"#include <pthread.h>\n"
"#include <stdio.h>\n"
"#include <stdlib.h>\n\n"
"static const char* const kNames[${index}] = {\n${strings}};\n\n"
"extern __attribute__((visibility(\"hidden\"))) void* ${p}_slots[${index}];\n\n"
"static void* Load(void) {\n"
"  void* handle = dlopen(\"${soname}\", ${flags});\n"
"  if (!handle && ${has_fallback})\n"
"    handle = dlopen(\"${library}\", ${flags});\n"
"  if (!handle) {\n"
"    fprintf(stderr, \"${arg_WHAT} cannot be loaded: %s\\n\", dlerror());\n"
"    abort();\n"
"  }\n"
"  return handle;\n"
"}\n\n"
"/* The address of function `index`, now also in its slot. */\n"
"__attribute__((visibility(\"hidden\"))) void* ${p}_bind(unsigned index) {\n"
"  static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;\n"
"  static void* handle;\n"
"  pthread_mutex_lock(&lock);\n"
"  if (!handle)\n"
"    handle = Load();\n"
"  void* address = dlsym(handle, kNames[index]);\n"
"  if (!address) {\n"
"    fprintf(stderr, \"${arg_WHAT} has no %s\\n\", kNames[index]);\n"
"    abort();\n"
"  }\n"
"  __atomic_store_n(&${p}_slots[index], address, __ATOMIC_RELEASE);\n"
"  pthread_mutex_unlock(&lock);\n"
"  return address;\n"
"}\n\n"
"__asm__(\n"
"  \".text\\n\"\n")
  # The asm text goes in as C string lines.
  string(CONCAT asm "${stubs}${binders}"
    "  .p2align 4\n"
    "${p}_bind_common:\n"
    # Keeps the argument registers (integer, vector and the vector count in
    # al) across the binder, then jumps to the function with them.
    "  pushq %rbp\n  movq %rsp, %rbp\n  andq $-16, %rsp\n  subq $192, %rsp\n"
    "  movq %rdi, 0(%rsp)\n  movq %rsi, 8(%rsp)\n  movq %rdx, 16(%rsp)\n  movq %rcx, 24(%rsp)\n"
    "  movq %r8, 32(%rsp)\n  movq %r9, 40(%rsp)\n  movq %rax, 48(%rsp)\n  movq %r11, 56(%rsp)\n"
    "  movdqa %xmm0, 64(%rsp)\n  movdqa %xmm1, 80(%rsp)\n  movdqa %xmm2, 96(%rsp)\n  movdqa %xmm3, 112(%rsp)\n"
    "  movdqa %xmm4, 128(%rsp)\n  movdqa %xmm5, 144(%rsp)\n  movdqa %xmm6, 160(%rsp)\n  movdqa %xmm7, 176(%rsp)\n"
    "  movl %r11d, %edi\n  call ${p}_bind\n  movq %rax, %r10\n"
    "  movq 0(%rsp), %rdi\n  movq 8(%rsp), %rsi\n  movq 16(%rsp), %rdx\n  movq 24(%rsp), %rcx\n"
    "  movq 32(%rsp), %r8\n  movq 40(%rsp), %r9\n  movq 48(%rsp), %rax\n"
    "  movdqa 64(%rsp), %xmm0\n  movdqa 80(%rsp), %xmm1\n  movdqa 96(%rsp), %xmm2\n  movdqa 112(%rsp), %xmm3\n"
    "  movdqa 128(%rsp), %xmm4\n  movdqa 144(%rsp), %xmm5\n  movdqa 160(%rsp), %xmm6\n  movdqa 176(%rsp), %xmm7\n"
    "  movq %rbp, %rsp\n  popq %rbp\n  jmp *%r10\n"
    "  .data\n  .p2align 3\n  .globl ${p}_slots\n  .hidden ${p}_slots\n"
    "${p}_slots:\n${slots}"
    "  .text\n")
  string(REPLACE "\n" "\\n\"\n  \"" asm "${asm}")
  string(APPEND text "  \"${asm}\");\n")
  file(CONFIGURE OUTPUT ${source} CONTENT "${text}" @ONLY)
  add_library(${target} STATIC ${source})
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
  if(arg_FALLBACK)
    # The soname resolves through the run path $ORIGIN/../lib of the build's
    # programs, as it does beside the installed ones.
    file(MAKE_DIRECTORY ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
    file(CREATE_LINK ${arg_FALLBACK} ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/${soname} SYMBOLIC)
  endif()
endfunction()

# fv_system_libraries(<interface target> LINKED <items...>
#                     LAZY <soname> <list file> <what> [<soname> <list file> <what>...])
# links the interface target to the system libraries: through stubs, one
# set per library (fv_<name>_stubs), when FV_LAZY_SYSTEM_LIBRARIES is on,
# else to the LINKED items as they are.
function(fv_system_libraries target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINKED;LAZY")
  if(NOT FV_LAZY_SYSTEM_LIBRARIES)
    target_link_libraries(${target} INTERFACE ${arg_LINKED})
    return()
  endif()
  set(stubs)
  list(LENGTH arg_LAZY n)
  foreach(i RANGE 0 ${n} 3)
    if(i EQUAL n)
      break()
    endif()
    math(EXPR j "${i} + 1")
    math(EXPR k "${i} + 2")
    list(GET arg_LAZY ${i} soname)
    list(GET arg_LAZY ${j} list)
    list(GET arg_LAZY ${k} what)
    string(REGEX REPLACE "^lib([^.]+)\\..*$" "\\1" name ${soname})
    fv_lazy_library(fv_${name}_stubs ${soname} ${list} WHAT "${what}")
    list(APPEND stubs fv_${name}_stubs)
  endforeach()
  target_link_libraries(${target} INTERFACE ${stubs})
endfunction()

# V8 (libnode, tens of thousands of exported functions) for the first
# script; it binds its own symbols first: loaded late, after the toolkit's
# libraries, each of its references would otherwise search them all before
# libnode itself (twice the time).
function(fv_lazy_v8 target library list)
  get_filename_component(soname ${library} NAME)
  fv_lazy_library(${target} ${soname} ${list} WHAT "the script engine" FALLBACK ${library} DEEPBIND)
endfunction()
