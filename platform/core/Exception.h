#pragma once
// The one base of every exception the system raises: it carries a message text.
#include <QString>
#include <exception>

class Exception : public std::exception
{
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}

    const QString &Message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// A text that does not convert to a number, a date or a time.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// The silent exception: ends an operation that the user cancelled, without an error message.
class EAbort : public Exception
{
public:
    using Exception::Exception;
};
