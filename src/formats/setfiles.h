// Set files: reading a set variable from a file of names (getset) and writing one (putset).
#pragma once
#include <string>
#include <string_view>

struct Core;

// The set file's path and the file name its messages show (the path without the directory).
struct SetFilePath {
    std::string path;
    std::string fileName;
};

void getset(Core& vx, std::string_view setName, const SetFilePath& where);
void putset(Core& vx, std::string_view setName, const SetFilePath& where);
