// Tuning values read from a small key,value file beside the application's packaged data (the content folder
// followed by "/../setting.txt").
//
// A key that is asked for but missing is appended to the file with its default, so the file lists every
// tuning value in use and a designer only has to edit the numbers.
#pragma once

#include <map>
#include <string>
#include <string_view>

class LevelSetting {
public:
    LevelSetting() = delete;

    // The file; when empty at the first use it becomes the content folder followed by "/../setting.txt".
    static inline std::string path;
    // The values read, and the defaults added since.
    static inline std::map<std::string, float, std::less<>> settings;
    static inline bool isInit = false;  // the file has been read

    // Reads the file once (creating an empty one when there is none). A line whose value is not a number, or
    // a key written twice, is logged as an error and skipped; the other lines still count.
    static void Init();

    // The stored value of key; an unknown key is appended to the file as "key,def" and remembered.
    static float Get(std::string_view key, float def);
    // The same, the stored value truncated to an int.
    static int Get(std::string_view key, int def);

private:
    static float Lookup(std::string_view key, float def, std::string_view defText);
};
