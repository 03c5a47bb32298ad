#pragma once
// What the two test libraries share: their files in the program folder (BRENVAULT_HOME). A
// script holds one answer a line, used once each in order; a line starting with '*' is the
// answer for every call once the others are used. Every call is appended to a calls file.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace bvdouble {

inline std::mutex& FileMutex()
{
    static std::mutex m;
    return m;
}

inline std::string HomeFile(const std::string& name)
{
    const char* home = std::getenv("BRENVAULT_HOME");
    return std::string(home ? home : ".") + "/" + name;
}

// The next answer of the script `name`; empty when there is none.
inline std::string NextAnswer(const std::string& name)
{
    std::lock_guard lock(FileMutex());
    std::ifstream in(HomeFile(name));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    in.close();
    std::string answer, standing;
    std::vector<std::string> rest;
    for (const std::string& line : lines) {
        if (line[0] == '*')
            standing = line.substr(1);
        else if (answer.empty())
            answer = line;
        else
            rest.push_back(line);
    }
    if (answer.empty())
        return standing;
    std::ofstream out(HomeFile(name), std::ios::trunc);
    for (const std::string& line : lines)
        if (line[0] == '*')
            out << line << '\n';
    for (const std::string& line : rest)
        out << line << '\n';
    return answer;
}

inline void Record(const std::string& name, const std::string& line)
{
    std::lock_guard lock(FileMutex());
    std::ofstream out(HomeFile(name), std::ios::app);
    out << line << '\n';
}

} // namespace bvdouble
