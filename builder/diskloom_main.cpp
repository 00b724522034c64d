/*
 * Passes the command line on and exits with DiskloomMain's result.
 */
#include "builder/build_driver.h"

int main(int argc, char** argv) { return DiskloomMain(argc, argv); }
