// Under the leak checker: fontconfig keeps its pattern caches for the life of the process and
// never frees them, which the checker would otherwise report at every exit of a program that
// draws text.

#if defined(__SANITIZE_ADDRESS__)
extern "C" [[gnu::visibility("default"), gnu::used]] const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" [[gnu::visibility("default"), gnu::used]] const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif
