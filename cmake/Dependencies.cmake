# Outside libraries, found once for every target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Network PrintSupport Test)
include(GoogleTest)

# MuPDF: Debian ships static archives in /usr/lib with a stale pkg-config file,
# so the archives and what they need are named here by hand.
find_library(MUPDF_LIB NAMES libmupdf.a PATHS /usr/lib NO_DEFAULT_PATH REQUIRED)
find_library(MUPDF_THIRD_LIB NAMES libmupdf-third.a PATHS /usr/lib NO_DEFAULT_PATH REQUIRED)
pkg_check_modules(MUPDF_DEPS REQUIRED IMPORTED_TARGET
  freetype2 harfbuzz libopenjp2 libjpeg zlib jbig2dec gumbo)
find_library(MUJS_LIB NAMES mujs REQUIRED)
add_library(fv_mupdf INTERFACE)
target_link_libraries(fv_mupdf INTERFACE
  ${MUPDF_LIB} ${MUPDF_THIRD_LIB} PkgConfig::MUPDF_DEPS ${MUJS_LIB} m Threads::Threads)
# The backend's calls to its object parsers reach the engine's hooks
# instead (engine/pdf/pdf_lenient_read.cpp), which read past the damage
# they refuse, and its object loads the hooks that parse the objects of a
# large object stream one at a time (engine/pdf/pdf_packed_objects.cpp):
# every link of the engine's objects with the archive names them. Its page
# load reaches the engine's loaders of a page's links and annotations
# (engine/pdf/fx_mupdf_checkpoint.cpp), which load none for a page the
# engine draws the content of.
set(FV_MUPDF_PARSE_HOOKS "LINKER:--wrap=pdf_parse_ind_obj,--wrap=pdf_parse_stm_obj,--wrap=pdf_load_object,--wrap=pdf_cache_object,--wrap=pdf_resolve_indirect,--wrap=pdf_resolve_indirect_chain,--wrap=pdf_load_link_annots,--wrap=pdf_load_annots")
# Its content runs reach the engine's limits (engine/pdf/fx_run_limits.cpp):
# the run processors it makes cap how deep saved states nest, and the
# patterns it tiles are repeated within a cap of cells.
set(FV_MUPDF_RUN_HOOKS "LINKER:--wrap=pdf_new_run_processor,--wrap=pdf_process_contents,--wrap=fz_begin_tile_id")
# Its font loading looks glyph names up in the standard font programs
# through the engine's table of them (engine/pdf/fx_standard_glyph_names.cpp),
# kept for the process rather than walked again for every font loaded.
set(FV_MUPDF_FONT_HOOKS "LINKER:--wrap=ft_name_index")

pkg_check_modules(FV_ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
# The engine links only ICU's common library; its regular expressions come
# from icu-i18n opened on first use (engine/text/text_regex.cpp).
pkg_check_modules(FV_ICU_UC REQUIRED IMPORTED_TARGET icu-uc)
pkg_check_modules(FV_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(FV_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FV_PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(FV_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(FV_CURL REQUIRED IMPORTED_TARGET libcurl)
# libcurl (with the TLS, Kerberos, LDAP, SSH and RTMP libraries it needs)
# and libcups (with TLS and Avahi) are loaded at the first download and the
# first print job, through stubs (cmake/LazyLibrary.cmake): linked, they
# made every process of the suite load some thirty libraries at its start.
# Builds for checking link them as they are.
include(${CMAKE_CURRENT_LIST_DIR}/LazyLibrary.cmake)
if(FV_FUZZ OR FV_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(fv_lazy_system_default OFF)
else()
  set(fv_lazy_system_default ON)
endif()
option(FV_LAZY_SYSTEM_LIBRARIES "Load libcurl, libcups and libcrypto at their first use" ${fv_lazy_system_default})
add_library(fv_curl INTERFACE)
target_include_directories(fv_curl SYSTEM INTERFACE ${FV_CURL_INCLUDE_DIRS})
fv_system_libraries(fv_curl LINKED PkgConfig::FV_CURL
  LAZY libcurl.so.4 ${CMAKE_SOURCE_DIR}/platform/net/curl_functions.txt "the download library (libcurl)")
find_library(FV_CUPS_LIB cups REQUIRED)
add_library(fv_cups INTERFACE)
fv_system_libraries(fv_cups LINKED ${FV_CUPS_LIB}
  LAZY libcups.so.2 ${CMAKE_SOURCE_DIR}/platform/print/cups_functions.txt "the printing system's library (libcups)")
find_package(OpenSSL REQUIRED)
# libcrypto, for the certificate and secret services of platform_crypt,
# likewise: linked, it is loaded and its thousands of symbols bound at
# every start (1.4 MB resident), in programs that sign or protect nothing.
add_library(fv_crypto INTERFACE)
target_include_directories(fv_crypto SYSTEM INTERFACE ${OPENSSL_INCLUDE_DIR})
fv_system_libraries(fv_crypto LINKED OpenSSL::Crypto
  LAZY libcrypto.so.3 ${CMAKE_SOURCE_DIR}/platform/crypt/crypto_functions.txt "the cryptography library (libcrypto)")

# V8 from Debian's libnode, unpacked into .deps/v8 by tools/setup.sh.
set(FV_V8_ROOT ${CMAKE_SOURCE_DIR}/.deps/v8/usr)
if(EXISTS ${FV_V8_ROOT}/include/node/v8.h)
  add_library(fv_v8 INTERFACE)
  target_include_directories(fv_v8 SYSTEM INTERFACE ${FV_V8_ROOT}/include/node)
  # Loaded on first use through the stubs of cmake/LazyLibrary.cmake (or, with
  # FV_V8_LAZY off, linked by its full path: the build tree finds it through
  # the search path CMake adds for that folder). Installed programs find the
  # copy installed beside the suite's libraries (packaging/CMakeLists.txt).
  set(FV_V8_LIBRARY ${FV_V8_ROOT}/lib/x86_64-linux-gnu/libnode.so.108)
  # The stubs cover the V8 functions an optimised build calls; builds for
  # checking (sanitisers, fuzzing, no optimisation) may call more of them
  # and link libnode.
  if(FV_FUZZ OR FV_SANITIZE OR FV_JS_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(fv_v8_lazy_default OFF)
  else()
    set(fv_v8_lazy_default ON)
  endif()
  option(FV_V8_LAZY "Load V8 at the first script instead of at the start" ${fv_v8_lazy_default})
  if(FV_V8_LAZY)
    fv_lazy_v8(fv_v8_stubs ${FV_V8_LIBRARY} ${CMAKE_SOURCE_DIR}/js/binding/v8_functions.txt)
    target_link_libraries(fv_v8 INTERFACE fv_v8_stubs)
  else()
    target_link_libraries(fv_v8 INTERFACE ${FV_V8_LIBRARY})
  endif()
  # V8 is built without RTTI: UBSan's vptr check needs the type information
  # of its classes, so code that uses V8 types goes without that one check.
  if(FV_FUZZ OR FV_SANITIZE)
    target_compile_options(fv_v8 INTERFACE -fno-sanitize=vptr)
    target_link_options(fv_v8 INTERFACE -fno-sanitize=vptr)
  endif()
endif()
