// Number writer: the one text form of every arithmetic result.
#include "language/numberformat.h"

#include <cmath>
#include <cstdio>

namespace {
// Digits of |x| with `frac` digits after the point, rounded by the first dropped digit:
// 6-9 up, 5 up for positive numbers only, 0-4 down. Returns integer and fraction digits.
// `s` is the decimal text of the magnitude with more than `frac` fraction digits.
void roundDigits(const std::string& s, int frac, bool positive, std::string& intPart,
                 std::string& fracPart) {
    const size_t dot = s.find('.');
    std::string ip = s.substr(0, dot);
    std::string fp = s.substr(dot + 1);
    const int dropped = fp[frac] - '0';
    fp.resize(frac);
    const bool up = dropped >= 6 || (dropped == 5 && positive);
    if (up) {
        std::string all = ip + fp;
        int i = static_cast<int>(all.size()) - 1;
        while (i >= 0) {
            if (all[i] == '9') {
                all[i] = '0';
                --i;
            } else {
                ++all[i];
                break;
            }
        }
        if (i < 0) all.insert(all.begin(), '1');
        ip = all.substr(0, all.size() - frac);
        fp = all.substr(all.size() - frac);
    }
    intPart = ip;
    fracPart = fp;
}

std::string trimZeros(std::string f) {
    while (!f.empty() && f.back() == '0') f.pop_back();
    return f;
}
}  // namespace

std::string formatNumber(double x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "+Inf" : "-Inf";
    const bool neg = std::signbit(x) && x != 0;
    const double ax = std::fabs(x);
    std::string out = neg ? "-" : "";
    if (x == 0 || (ax >= 0.001 && ax < 1000000)) {
        // Take more digits than needed from the exact binary value, then round by hand.
        char buf[512];
        std::snprintf(buf, sizeof buf, "%.26f", ax);
        std::string ip, fp;
        roundDigits(buf, 6, !neg, ip, fp);
        fp = trimZeros(fp);
        out += ip;
        if (!fp.empty()) out += "." + fp;
        if (out == "-0") out = "0";
        return out;
    }
    // Exponent form: one digit, up to six more, exponent without '+' or leading zeros.
    // The decimal digits come straight from the exact value, so no division error creeps in.
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.30e", ax);
    const std::string sci(buf);
    const size_t epos = sci.find('e');
    int e = std::stoi(sci.substr(epos + 1));
    std::string ip, fp;
    roundDigits(sci.substr(0, epos), 6, !neg, ip, fp);
    if (ip.size() > 1) {  // rounded up to 10.000000
        ip = "1";
        fp = "000000";
        ++e;
    }
    fp = trimZeros(fp);
    out += ip;
    if (!fp.empty()) out += "." + fp;
    out += "e" + std::to_string(e);
    return out;
}
