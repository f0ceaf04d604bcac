// What the kernel would start a program with: the interpreter a script's first line names
// or the loader an ELF program names, read from the program's first bytes, so that a
// program that could not start is said to lack the right file.
#pragma once

#include <string>

namespace platform {

// The interpreter a script's "#!" line names ("#!/usr/bin/perl -w" gives /usr/bin/perl), or
// the loader (PT_INTERP) of an ELF program of the host's byte order, 32- or 64-bit; empty
// when the file names neither or cannot be read. `script`, when given, tells whether the
// file begins with "#!".
std::string InterpreterOf(const std::string& path, bool* script = nullptr);

}  // namespace platform
