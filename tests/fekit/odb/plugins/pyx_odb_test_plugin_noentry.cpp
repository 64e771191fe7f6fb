// A shared library that loads but lacks the adapter entry point.
extern "C" __attribute__((visibility("default"))) int pyx_odb_something_else()
{
  return 1;
}
