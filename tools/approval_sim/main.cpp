// approval_sim: the outside card-approval program's stand-in for tests and benchmarks.
//
//   approval_sim -i<request file> -o<answer file>
//
// Its folder is $APPROVAL_SIM_DIR (else the current folder). Each run takes a number n (the
// first free "requests/<n>.in"), keeps the request file there with its arguments in
// "requests/<n>.args", and answers with the first of "script/<n>.out" and "script/default.out"
// that exists (else "1003,0" and "6,123456"). Lines of the answer starting '#' are directives:
//   #sleep <ms>   wait before answering
//   #none         write no answer file
//   #other        write the answer beside the asked path (".other"), as for another request
//   #empty        write an empty answer file
// Every other line is written to the answer file as it stands, ended by CR LF.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first free number: "requests/<n>.in" created exclusively.
int Claim(const fs::path& dir)
{
    for (int n = 1; n < 1000000; ++n) {
        const fs::path p = dir / (std::to_string(n) + ".in");
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            ::close(fd);
            return n;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string in, out;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("-i", 0) == 0)
            in = a.substr(2);
        else if (a.rfind("-o", 0) == 0)
            out = a.substr(2);
    }
    const char* env = std::getenv("APPROVAL_SIM_DIR");
    const fs::path base = env && *env ? fs::path(env) : fs::current_path();
    std::error_code ec;
    fs::create_directories(base / "requests", ec);
    const int n = Claim(base / "requests");
    const std::string request = in.empty() ? std::string() : ReadAll(in);
    {
        std::ofstream keep(base / "requests" / (std::to_string(n) + ".in"), std::ios::binary);
        keep << request;
        std::ofstream args(base / "requests" / (std::to_string(n) + ".args"), std::ios::binary);
        for (int i = 1; i < argc; ++i)
            args << argv[i] << '\n';
    }
    std::string script = "1003,0\n6,123456\n";
    for (const fs::path& p : {base / "script" / (std::to_string(n) + ".out"), base / "script" / "default.out"})
        if (fs::exists(p)) {
            script = ReadAll(p);
            break;
        }
    std::istringstream lines(script);
    std::string line, answer;
    bool none = false, other = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("#sleep ", 0) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(line.c_str() + 7)));
        else if (line == "#none")
            none = true;
        else if (line == "#other")
            other = true;
        else if (line == "#empty")
            answer.clear();
        else if (!line.empty() && line[0] == '#')
            continue;
        else
            answer += line + "\r\n";
    }
    if (none || out.empty())
        return 0;
    std::ofstream file(other ? out + ".other" : out, std::ios::binary);
    file << answer;
    return file ? 0 : 1;
}
