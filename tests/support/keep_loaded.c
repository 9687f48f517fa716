/* Preloaded into the studio's test under AddressSanitizer: dlclose keeps every library loaded, so
   that LeakSanitizer, which runs at exit, still knows the libraries (and their globals) that the GL
   driver would have unloaded by then. */
int dlclose(void* handle) {
  (void)handle;
  return 0;
}
