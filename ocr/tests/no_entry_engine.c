/* An engine library that lacks GetEngineObjectEx: the adapter must refuse it. */
int DeinitializeEngine(void) { return 0; }
