// A loyalty module for tests, loaded by the program as Tollivant.so. Card details from
// "Tollivant.script": "null", or "<number>|<expiry>" where \r, \n and \xNN stand for those
// characters; loyalty records from "Tollivant.members": "null" (or none), or
// "<id>|<name>|<points>|<balance>|<limit>|<ratio>"; calls recorded in "Tollivant.calls".

#include "payments/loyalty_records.h"
#include "script_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::u16string Unescape(const std::string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char c = text[++i];
            if (c == 'r')
                out += u'\r';
            else if (c == 'n')
                out += u'\n';
            else if (c == 'x' && i + 2 < text.size()) {
                out += char16_t(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else
                out += char16_t(c);
        } else {
            out += char16_t(static_cast<unsigned char>(text[i]));
        }
    }
    return out;
}

std::u16string number, expiry;
const std::u16string empty;
TollivantCCDetails details{};
std::u16string memberName;
TollivantLoyalty loyalty{};

std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> out(1);
    for (char c : text)
        if (c == '|')
            out.emplace_back();
        else
            out.back() += c;
    return out;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) const TollivantCCDetails* RequestCCDetails(int32_t member)
{
    bvdouble::Record("Tollivant.calls", "RequestCCDetails " + std::to_string(member));
    const std::string answer = bvdouble::NextAnswer("Tollivant.script");
    const size_t bar = answer.find('|');
    if (answer.empty() || answer == "null" || bar == std::string::npos)
        return nullptr;
    number = Unescape(answer.substr(0, bar));
    expiry = Unescape(answer.substr(bar + 1));
    details = TollivantCCDetails{number.c_str(), expiry.c_str(), empty.c_str(), empty.c_str(), empty.c_str(),
                        empty.c_str(), empty.c_str(), empty.c_str(), empty.c_str()};
    return &details;
}

__attribute__((visibility("default"))) const TollivantLoyalty* RequestLoyaltyRecord(int32_t member)
{
    bvdouble::Record("Tollivant.calls", "RequestLoyaltyRecord " + std::to_string(member));
    const std::vector<std::string> f = Split(bvdouble::NextAnswer("Tollivant.members"));
    if (f.size() != 6)
        return nullptr;
    memberName = Unescape(f[1]);
    loyalty = TollivantLoyalty{uint32_t(std::stoul(f[0])), memberName.c_str(), uint32_t(std::stoul(f[2])),
                               std::stod(f[3]),           std::stod(f[4]),    std::stod(f[5])};
    return &loyalty;
}

__attribute__((visibility("default"))) void GetErrorMessage(char16_t* text, int32_t capacity)
{
    const std::u16string message = u"Member not found";
    int32_t i = 0;
    for (; i + 1 < capacity && i < int32_t(message.size()); ++i)
        text[i] = message[i];
    if (capacity > 0)
        text[i] = 0;
}
}
