/*
 * Hands the command line to fw::Application::main and returns its exit code.
 */
#include "app/Application.h"

int main(int argc, char** argv) { return fw::Application::main(argc, argv); }
