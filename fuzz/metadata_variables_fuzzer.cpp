// Feeds files of every metadata kind through the variable expander: the input's
// bytes become a file (a picture, a song, a MIDI file or a document by the first
// byte), then a template naming every metadata variable and a template taken from
// the input are expanded for it. A second expansion must give the same name
// without reading the file again (for a template without random texts or clock
// times, the same name).
// Input: one kind byte, one template length byte, the template, the file's bytes.
#include "FuzzChecks.h"
#include "metadata/VariableGroups.h"
#include "metadata/Variables.h"
#include "platform/NameCodec.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* Names[] = {"item.jpg", "item.mp3", "item.mid", "item.doc"};
std::string folder;

void RemoveFiles()
{
    for (const char* name : Names)
        ::unlink((folder + "/" + name).c_str());
    ::rmdir(folder.c_str());
}

const QString& Folder()
{
    static const QString path = [] {
        char pattern[] = "/tmp/quelt-metadata-fuzz-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        folder = pattern;
        std::atexit(RemoveFiles);
        return QString::fromStdString(folder) + u'/';
    }();
    return path;
}

void WriteFile(const char* name, QByteArrayView bytes)
{
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    quelt::fuzz::Check(fd >= 0);
    quelt::fuzz::Check(::write(fd, bytes.data(), std::size_t(bytes.size())) == ssize_t(bytes.size()));
    ::close(fd);
}

// "%id3v1_title%|%id3v1_artist%|..." over every variable of the metadata groups,
// with every layout a row accepts and a few track numbers.
QString EveryMetadataVariable()
{
    static const QString text = [] {
        QString out;
        for (const auto& listed : quelt::StandardVariables().list()) {
            if (listed.prefix.isEmpty() || listed.prefix == u"file_" || listed.prefix == u"html_")
                continue;
            QStringList forms;
            if (listed.info.layouts & quelt::PlainName)
                forms << listed.name;
            for (const char* layout : {"dd-mm-yyyy", "mm-dd-yyyy", "yyyy-mm-dd", "hh-mm", "hh-mm-ss"}) {
                const auto parsed = quelt::LayoutFromText(QString::fromLatin1(layout));
                if (listed.info.layouts & quelt::LayoutBit(*parsed))
                    forms << listed.name + u'[' + QLatin1String(layout) + u']';
            }
            if (listed.name.startsWith(u"midi_track_"))
                forms = {listed.name + QStringLiteral("=0"), listed.name + QStringLiteral("=1"), listed.name + QStringLiteral("=-1"), listed.name + QStringLiteral("=70000")};
            for (const QString& form : forms)
                out += u'%' + form + QStringLiteral(" ELSE const=-%|");
        }
        return out;
    }();
    return text;
}

bool HoldsCharacterANameCannotHold(const QString& name)
{
    for (const QChar c : name) {
        if (c.unicode() < 32 || (c.unicode() >= 0x80 && c.unicode() <= 0x9F) || QStringView(u"/\\:*?\"<>|").contains(c))
            return true;
    }
    return false;
}

// `ours`: the template of every metadata variable, which names no random text or
// clock time, so a second expansion must give the same name, and whose text is
// all expanded, so the name holds only what the values gave, cleaned. (The
// cleaning of templates as typed is variables_fuzzer's.)
void Check(const quelt::PreviewItem& item, const quelt::ExpansionOptions& options, bool ours)
{
    const quelt::PreviewItem first = quelt::ConvertText(item, options);
    quelt::fuzz::Check(!ours || !HoldsCharacterANameCannotHold(first.newName));
    const std::uint64_t loads = quelt::KeptRecords().loads();
    const quelt::PreviewItem again = quelt::ConvertText(item, options);
    quelt::fuzz::Check(!ours || (again.newName == first.newName && again.valid == first.valid));
    quelt::fuzz::Check(quelt::KeptRecords().loads() == loads);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const char* name = Names[data[0] % std::size(Names)];
    const QByteArrayView rest(data + 2, qsizetype(size - 2));
    const qsizetype templateLength = std::min<qsizetype>(data[1], rest.size());

    // The file is rewritten for every input, possibly within the file system's
    // time granularity and with the same size, so nothing kept may be reused.
    quelt::KeptRecords().clear();
    quelt::PreviewItem item;
    item.folder = Folder();
    item.oldName = QString::fromLatin1(name);
    WriteFile(name, rest.sliced(templateLength));

    quelt::ExpansionOptions options;
    options.enableLogging = false;
    item.newName = EveryMetadataVariable();
    Check(item, options, true);
    item.newName = quelt::platform::DecodeName(rest.first(templateLength));
    Check(item, options, false);
    return 0;
}
