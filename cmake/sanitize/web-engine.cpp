// Programs that load the web engine: the tests, the reader and its gallery.
// Destroying a page frees objects inside libQt6WebEngineCore through a
// pointer of another type (~WebContentsAdapter, with no frame of ours below
// it), and AddressSanitizer reports that as a new-delete-type-mismatch in
// every such program. The sanitizer has no way to suppress that check for
// one library, so the check is off in these programs alone; every other
// check, leaks included, stays on, and programs that never load the engine
// keep this one too. Options given in ASAN_OPTIONS still win.
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
