// The one layout of every file and text prompt: a grey box of one to three prompt lines,
// a grey input box below it, their shadows, and one line read.
#pragma once

#include <string>
#include <vector>

enum class PromptVariant {
    Standard,       // the PWAD, demo and manual-parameter prompts
    ParameterFile,  // creating and reading a parameter file
};

// Draws the prompt (lines of 66 characters) and returns the typed line unchanged.
std::string PromptScreen(const std::vector<std::string>& lines, PromptVariant variant);
