#include "app/HandOver.h"

#include "platform/AbsolutePath.h"
#include "platform/NameCodec.h"
#include "platform/ProgramFiles.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <unistd.h>

namespace quelt {
namespace {

constexpr char Magic[] = "QUELTHO1";
constexpr qsizetype MagicSize = sizeof(Magic) - 1;

void AppendNumber(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

/// Reads a 32-bit number at `pos` when four bytes remain.
bool ReadNumber(QByteArrayView bytes, qsizetype& pos, quint32& value)
{
    if (bytes.size() - pos < 4)
        return false;
    value = qFromLittleEndian<quint32>(bytes.data() + pos);
    pos += 4;
    return true;
}

bool IsPathSwitch(const QString& argument)
{
    static const QStringList names = {QStringLiteral("folder"), QStringLiteral("rulesfile")};
    QString name = argument;
    if (name.startsWith(QLatin1String("--")))
        name = name.mid(2);
    else if (name.startsWith(u'/'))
        name = name.mid(1);
    else
        return false;
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace

QString InstanceServerName(uint userId, const QString& programFolder)
{
    const QByteArray folderHash =
        QCryptographicHash::hash(programFolder.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("quelt-%1-%2").arg(userId).arg(QString::fromLatin1(folderHash));
}

QString InstanceServerName()
{
    return InstanceServerName(uint(::getuid()), platform::ProgramFolder());
}

QByteArray EncodeHandOver(const HandOverMessage& message)
{
    QByteArray out(Magic, MagicSize);
    AppendNumber(out, message.code);
    AppendNumber(out, quint32(message.arguments.size()));
    for (const QString& argument : message.arguments) {
        const QByteArray bytes = platform::EncodeName(argument);
        AppendNumber(out, quint32(bytes.size()));
        out.append(bytes);
    }
    return out;
}

std::optional<HandOverMessage> DecodeHandOver(QByteArrayView bytes)
{
    if (bytes.size() > MaxHandOverBytes || bytes.size() < MagicSize || bytes.first(MagicSize) != QByteArrayView(Magic))
        return std::nullopt;
    qsizetype pos = MagicSize;
    HandOverMessage message;
    quint32 count = 0;
    if (!ReadNumber(bytes, pos, message.code) || !ReadNumber(bytes, pos, count) || count > MaxHandOverArguments)
        return std::nullopt;
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        if (!ReadNumber(bytes, pos, length) || qsizetype(length) > bytes.size() - pos)
            return std::nullopt;
        message.arguments << platform::DecodeName(bytes.sliced(pos, qsizetype(length)));
        pos += qsizetype(length);
    }
    if (pos != bytes.size())
        return std::nullopt;
    return message;
}

QStringList ArgumentsForHandOver(const QStringList& arguments, const QString& workingFolder)
{
    QStringList out;
    bool valueIsPath = false;
    bool quickRename = false;
    for (const QString& argument : arguments) {
        const bool isSwitch = argument.startsWith(u'/') || argument.startsWith(u'-');
        if (argument.compare(QLatin1String("/quickrename"), Qt::CaseInsensitive) == 0
            || argument.compare(QLatin1String("--quickrename"), Qt::CaseInsensitive) == 0)
            quickRename = true;
        QString taken = argument;
        if (valueIsPath) {
            taken = platform::AbsolutePath(argument, workingFolder);
        } else if (isSwitch && argument.contains(u'=')) {
            const qsizetype eq = argument.indexOf(u'=');
            if (IsPathSwitch(argument.left(eq)) && eq + 1 < argument.size())
                taken = argument.left(eq + 1) + platform::AbsolutePath(argument.mid(eq + 1), workingFolder);
        } else if (!isSwitch && !quickRename && !argument.isEmpty()) {
            taken = platform::AbsolutePath(argument, workingFolder);
        }
        valueIsPath = !valueIsPath && isSwitch && !argument.contains(u'=') && IsPathSwitch(argument);
        out << taken;
    }
    return out;
}

} // namespace quelt
