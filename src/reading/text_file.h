// Showing a pipe-coded text file to the caller line by line, with the page
// pause and the space bar to abort. Lines starting with ";" are comments.
#pragma once

#include <string>

// Shows the file; "|15Display file bad or missing." when it cannot be read.
void ShowTextFile(const std::string& file_name);
// The path of a help file in the folder the program was started from.
std::string StartFolderFile(const std::string& file_name);
