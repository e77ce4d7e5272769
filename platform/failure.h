#pragma once

#include <QString>

#include <exception>
#include <string>

namespace vq {

// A failure caught by the routine that talks to the line or to a file. It
// carries what an error log entry needs: who raised it, a number and a text.
class Failure : public std::exception {
public:
    // The serial port's read time-out, told apart from every other failure.
    static constexpr int kReadTimeout = 30312;
    static constexpr int kGeneric = 1;
    // The line hung up or its device cannot be opened: nothing reaches the instrument.
    static constexpr int kLineDown = 2;
    // A file longer than any file of its kind: refused, not read whole.
    static constexpr int kTooLarge = 3;
    // The far end keeps settings of its own (framing, speed): the line works, as it then is.
    static constexpr int kNotKept = 4;

    Failure(QString source, QString description, int number = kGeneric)
        : source_(std::move(source)),
          description_(std::move(description)),
          number_(number),
          what_(description_.toStdString()) {}

    const QString& source() const { return source_; }
    const QString& description() const { return description_; }
    int number() const { return number_; }
    bool isTimeout() const { return number_ == kReadTimeout; }
    bool isLineDown() const { return number_ == kLineDown; }
    bool isNotKept() const { return number_ == kNotKept; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString source_;
    QString description_;
    int number_;
    std::string what_;
};

// The source name of failures raised by the program's own code.
inline const QString kProgramSource = QStringLiteral("VQ410");

}  // namespace vq
