#pragma once
// The one exception type of the newer layer: carries a message, like the class library's.

#include <QString>
#include <exception>
#include <string>

namespace bv {

class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

} // namespace bv
