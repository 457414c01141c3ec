/* Forced into every C file of the SDL family's browser build. SDL 2.32 marks the
   JavaScript library functions its EM_JS blocks call with EM_JS_DEPS, which Debian's
   emscripten 3.1.6 predates; the link names those functions itself
   (-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE), so here the mark is only kept as a string. */
#ifndef EM_JS_DEPS
#define EM_JS_DEPS(tag, deps) static const char* const krel_js_deps_##tag __attribute__((unused)) = deps
#endif
