/* Stands in for a library a stock desktop Linux does not have, by its name. */
int httplib_stub(void) { return 0; }
