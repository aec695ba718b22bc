// A tiny loadable module for the shared-library tests.
extern "C" __attribute__((visibility("default"))) int dw_test_module_answer() { return 42; }
