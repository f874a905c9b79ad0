// Set files: the getset, putset and setToFile commands.
#pragma once
#include <string>
#include <string_view>

struct Vexa;

// The set file's path and the file name its messages show (the path without the directory).
struct SetFilePath {
    std::string path;
    std::string fileName;
};
// Words: S [F [D]] after the command word. F and D are taken as string values.
SetFilePath setFilePath(Vexa& vx, std::string_view setName, const std::string* fileWord,
                        const std::string* dirWord);

void getset(Vexa& vx, std::string_view setName, const SetFilePath& where);
void putset(Vexa& vx, std::string_view setName, const SetFilePath& where);
