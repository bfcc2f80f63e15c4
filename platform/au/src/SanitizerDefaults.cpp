// AddressSanitizer builds: what the Objective-C runtime registers when a program loads classes, and
// what the GUI library's classes keep once initialised, stay for the life of the process and are
// no leaks. The runtime library has no frame pointers, so the allocation stacks reach the
// registration only with the slow unwinder. Objects that our code allocates itself have no GUI
// library frame in their allocation stack and are still reported.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" const char* __lsan_default_suppressions() {
    return "leak:__objc_exec_class\n"
           "leak:class_addMethod\n"
           "leak:class_copyMethodList\n"
           "leak:libgnustep-gui.so\n";
}

extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
