/*
 * Builds what the properties window shows of one path and writes the user's edits back.
 * LoadProperties reads existence, size, stamps and attributes, then the document summary unless in
 * folders-only mode, then by lowercase extension the MP3, MIDI or JPEG readers, each appending
 * DetailNode groups, with the Document group added last. SaveProperties works in a fixed order:
 * attributes, read-only lifted, summary, changed stamps, read-only restored, then a journalled
 * rename. A failing step clears the overall success, and every step is logged only while logging
 * is enabled.
 */
#include "properties/PropertiesDetails.h"

#include "attributes/JournalledRename.h"
#include "base/EventLog.h"
#include "base/Settings.h"
#include "engine/NameValidation.h"
#include "metadata/FileSizeText.h"
#include "metadata/FileSum.h"
#include "metadata/ID3v1.h"
#include "metadata/ID3v2.h"
#include "metadata/JPEGInfo.h"
#include "metadata/MIDIInfo.h"
#include "metadata/MP3Info.h"
#include "platform/NameCodec.h"
#include "renaming/RenameRun.h"

#include <QLocale>

#include <cmath>

namespace quelt {
namespace {

const QChar Quote = QLatin1Char('"');
// The path is trimmed before quoting, so the log shows no stray spaces inside the quotes.
QString Quoted(const QString& path) { return Quote + path.trimmed() + Quote; }

// Writes to the event log only while the EnableLogging setting is on; each save step reports
// through here.
void Log(const QString& level, const QString& text)
{
    if (AppSettings().EnableLogging)
        LogEvent(level, text);
}

// A detail line is the label and value joined into one text with no children; the label is used
// exactly as given, including any trailing space.
DetailNode Leaf(const QString& label, const QString& value) { return {label + value, {}}; }
DetailNode Leaf(const char* label, const QString& value) { return Leaf(QString::fromLatin1(label), value); }

QString TrueFalse(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// The text after the last dot, lowercased, so "Song.MP3" gives "mp3" and "a.tar.gz" gives "gz"; a
// name without a dot gives an empty text.
QString Extension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

QString SizeText(std::int64_t size)
{
    // DefaultNumberOptions keeps group separators, so 1234567 shows as "1,234,567 bytes" in an
    // English locale after the FormatFileSize text.
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return FormatFileSize(size) + QStringLiteral(" (") + locale.toString(qlonglong(size)) + QStringLiteral(" bytes)");
}

void AddID3v1(const QString& path, std::vector<DetailNode>& details)
{
    // A file without an ID3v1 tag adds no node.
    const ID3v1Tag tag = ReadID3v1(path);
    if (!tag.present)
        return;
    DetailNode root{QStringLiteral("ID3v1.x"), {}};
    root.children.push_back(Leaf("Title: ", tag.title));
    // Only a version 1.1 tag gets a Track line.
    if (tag.version == QStringLiteral("ID3v1.1"))
        root.children.push_back(Leaf("Track: ", QString::number(tag.track)));
    root.children.push_back(Leaf("Artist: ", tag.artist));
    root.children.push_back(Leaf("Album: ", tag.album));
    root.children.push_back(Leaf("Year: ", tag.year));
    root.children.push_back(Leaf("Genre: ", tag.genreName));
    root.children.push_back(Leaf("Comment: ", tag.comment));
    details.push_back(std::move(root));
}

void AddID3v2(const QString& path, std::vector<DetailNode>& details)
{
    const ID3v2Tag tag = ReadID3v2(path);
    if (!tag.present)
        return;
    struct Frame {
        const char* label;
        const char* id;
        FrameTextMode mode;
    };
    // Each row pairs the shown label with the frame id to read; the order here is the order of the
    // lines under the ID3v2.x node, and each frame gets a line even when its text is empty.
    static constexpr Frame Frames[] = {
        {"Title: ", "TIT2", FrameTextMode::Plain},    {"Track:", "TRCK", FrameTextMode::Plain},
        {"Artist:", "TPE1", FrameTextMode::Plain},    {"Album:", "TALB", FrameTextMode::Plain},
        {"Year:", "TYER", FrameTextMode::Plain},      {"Genre: ", "TCON", FrameTextMode::GenreName},
        {"Comments: ", "COMM", FrameTextMode::Plain}, {"Composer: ", "TCOM", FrameTextMode::Plain},
        {"Original Artist: ", "TOPE", FrameTextMode::Plain}, {"Copyright: ", "TCOP", FrameTextMode::Plain},
        {"URL: ", "WXXX", FrameTextMode::Plain},      {"Encoded By: ", "TENC", FrameTextMode::Plain},
    };
    DetailNode root{QStringLiteral("ID3v2.x"), {}};
    for (const Frame& f : Frames) {
        QString text = GetFrameText(tag, QString::fromLatin1(f.id), f.mode);
        // Version 2.4 keeps the year in the recording time.
        if (text.isEmpty() && QLatin1String(f.id) == QLatin1String("TYER"))
            text = GetFrameText(tag, QStringLiteral("TDRC")).left(4);
        root.children.push_back(Leaf(f.label, text));
    }
    details.push_back(std::move(root));
}

void AddMPEG(const QString& path, std::vector<DetailNode>& details)
{
    const MP3Info info = ReadMP3Info(path);
    if (!info.Found)
        return;
    DetailNode root{QStringLiteral("Specifications"), {}};
    // The size is the reader's FileLength in plain bytes, without the locale grouping SizeText
    // uses.
    root.children.push_back(Leaf("Size: ", QString::number(info.FileLength) + QStringLiteral(" bytes")));
    root.children.push_back(Leaf("Play Time: ", info.PlayTime));
    root.children.push_back(Leaf("Type: ", info.Version + QStringLiteral(", ") + info.Layer));
    root.children.push_back(Leaf("Bitrate: ", info.Bitrate + (info.VBR ? QStringLiteral(" (VBR)") : QString())));
    root.children.push_back(Leaf("Frequency: ", info.SampleRate));
    root.children.push_back(Leaf("Channels: ", info.ChannelMode));
    root.children.push_back(Leaf("Copyright: ", TrueFalse(info.Copyright)));
    root.children.push_back(Leaf("Protection: ", TrueFalse(info.Protection)));
    root.children.push_back(Leaf("Original: ", TrueFalse(info.Original)));
    details.push_back(std::move(root));
}

QString MIDIFormatName(int format)
{
    static const QString Names[] = {QStringLiteral("Single Track"), QStringLiteral("Multiple Tracks (Sync)"),
                                    QStringLiteral("Multiple Tracks (Async)")};
    // Formats 0 to 2 have names; any other value gives an empty text.
    return format >= 0 && format < int(std::size(Names)) ? Names[format] : QString();
}

void AddMIDI(const QString& path, std::vector<DetailNode>& details)
{
    const MIDIInfo info = ReadMIDIInfo(path);
    // An invalid file adds nothing; a valid one always gets General, plus Karaoke when the reader
    // flagged karaoke text.
    if (!info.Valid)
        return;
    details.push_back({QStringLiteral("General"),
                       {Leaf("Format: ", MIDIFormatName(info.Format)), Leaf("PPQN: ", QString::number(info.Division)),
                        Leaf("Number Of Tracks: ", QString::number(info.TrackCount))}});
    if (info.Karaoke.IsKaraoke)
        details.push_back({QStringLiteral("Karaoke"),
                           {Leaf("Title: ", info.Karaoke.Title), Leaf("Artist: ", info.Karaoke.Artist),
                            Leaf("Copyright: ", info.Karaoke.Copyright)}});
    if (info.Tracks.empty())
        return;
    DetailNode tracks{QStringLiteral("Tracks"), {}};
    // Tracks are numbered from 1 in the order the reader returns them.
    int number = 0;
    for (const MIDITrackInfo& track : info.Tracks) {
        DetailNode node{QStringLiteral("Track %1").arg(++number), {}};
        node.children.push_back(Leaf("Title: ", track.Name));
        node.children.push_back(Leaf("Comment: ", track.Text));
        const std::pair<const char*, const QString*> optional[] = {
            {"Marker: ", &track.Marker}, {"Copyright: ", &track.Copyright}};
        for (const auto& [label, value] : optional) {
            if (!value->isEmpty())
                node.children.push_back(Leaf(label, *value));
        }
        node.children.push_back(Leaf("Instrument: ", track.Instrument));
        if (!track.CuePoint.isEmpty())
            node.children.push_back(Leaf("Cue Point: ", track.CuePoint));
        // A tempo of zero or less is treated as absent.
        if (track.Tempo > 0)
            node.children.push_back(Leaf("Tempo: ", QString::number(track.Tempo) + QStringLiteral("Bpm")));
        tracks.children.push_back(std::move(node));
    }
    details.push_back(std::move(tracks));
}

// An EXIF date "YYYY:MM:DD HH:MM:SS" as day/month/year and the time as stored;
// none for a value shorter than a date.
std::optional<std::pair<QString, QString>> ExifDateParts(const QString& value)
{
    const QString text = value.trimmed();
    // Fewer than ten characters cannot hold "YYYY:MM:DD", so no date or time lines are produced.
    if (text.size() < 10)
        return std::nullopt;
    // Day, month and year are picked by position, so the separators in the value do not matter.
    const QString date = text.mid(8, 2) + u'/' + text.mid(5, 2) + u'/' + text.left(4);
    // The time is whatever follows the last space; a value of exactly ten characters has no space
    // and gives an empty time.
    const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
    return std::pair{date, space < 0 ? QString() : text.mid(space + 1)};
}

void AddJPEG(const JPEGInfo& info, std::vector<DetailNode>& details)
{
    // Every EXIF value is trimmed before it is tested for emptiness or shown.
    const auto exif = [&](const char* tag) { return GetExifValue(info, QString::fromLatin1(tag)).trimmed(); };
    DetailNode image{QStringLiteral("Image"),
                     {Leaf("Width: ", QString::number(info.Width) + QStringLiteral(" pixels")),
                      Leaf("Height: ", QString::number(info.Height) + QStringLiteral(" pixels"))}};
    // Without EXIF data only width and height are shown and no Camera group is added.
    if (!info.ExifPresent) {
        details.push_back(std::move(image));
        return;
    }
    if (const auto modified = ExifDateParts(exif("132"))) {
        image.children.push_back(Leaf("Date Modified: ", modified->first));
        image.children.push_back(Leaf("Time Modified: ", modified->second));
    }
    image.children.push_back(Leaf("X-Resolution: ", exif("11A")));
    image.children.push_back(Leaf("Y-Resolution: ", exif("11B")));
    details.push_back(std::move(image));

    DetailNode camera{QStringLiteral("Camera"),
                      {Leaf("Owner: ", exif("13B")), Leaf("Manufacturer: ", exif("10F")), Leaf("Model: ", exif("110")),
                       Leaf("Description: ", exif("10E")), Leaf("Software: ", exif("131")),
                       Leaf("Copyright: ", exif("8298"))}};
    // Camera lines after the fixed six appear only when their value is not empty; the suffix
    // follows the value.
    const auto optional = [&](const char* label, const QString& value, const QString& suffix = {}) {
        if (!value.isEmpty())
            camera.children.push_back(Leaf(label, value + suffix));
    };
    // An empty value stays empty instead of going through OneOrTwoDecimals, so the optional line
    // is skipped.
    const auto decimals = [&](const char* tag) {
        const QString value = exif(tag);
        return value.isEmpty() ? value : OneOrTwoDecimals(value);
    };
    optional("Exposure Time: ", decimals("829A"), QStringLiteral(" seconds"));
    optional("F-Number: ", decimals("829D"));
    optional("Exposure Program: ", exif("8822"));
    optional("ISO Speed: ", decimals("8827"));
    if (const auto taken = ExifDateParts(exif("9003"))) {
        optional("Date Picture Taken: ", taken->first);
        optional("Time Picture Taken: ", taken->second);
    }
    optional("Shutter Speed: ", decimals("9201"));
    optional("Aperture: ", exif("9202"));
    optional("Brightness: ", exif("9203"));
    optional("Exposure Bias: ", decimals("9204"));
    optional("Subject Distance: ", decimals("9206"), QStringLiteral(" meters"));
    optional("Metering Mode: ", exif("9207"));
    optional("Light Source: ", exif("9208"));
    const QString flash = exif("9209");
    // Yes is shown only for the exact text "1"; any other non-empty value gives False.
    if (!flash.isEmpty())
        optional("Flash Used: ", flash == QStringLiteral("1") ? QStringLiteral("Yes") : QStringLiteral("False"));
    optional("Focal Length: ", decimals("920A"), QStringLiteral(" millimeters"));
    details.push_back(std::move(camera));
}

QString DateText(const std::optional<QDateTime>& value)
{
    // Converted to local time and shown in the locale's short format; an absent date gives an
    // empty value.
    return value ? QLocale().toString(value->toLocalTime(), QLocale::ShortFormat) : QString();
}

QString EditTime(const std::optional<std::int64_t>& seconds)
{
    if (!seconds)
        return {};
    // Minutes, then seconds padded to two digits: 125 seconds gives "2:05", 3600 gives "60:00".
    return QStringLiteral("%1:%2").arg(*seconds / 60).arg(*seconds % 60, 2, 10, QLatin1Char('0'));
}

void AddDocument(const clsFileSum& sum, std::vector<DetailNode>& details)
{
    const auto number = [](std::int32_t n) { return QString::number(n); };
    DetailNode summary{QStringLiteral("Summary"),
                       {Leaf("Application: ", sum.Application()), Leaf("Title: ", sum.Title()),
                        Leaf("Subject: ", sum.Subject()), Leaf("Author: ", sum.Author()),
                        Leaf("Manager: ", sum.Manager()), Leaf("Category: ", sum.Category()),
                        Leaf("Keywords: ", sum.Keywords()), Leaf("Comments: ", sum.Comments()),
                        Leaf("Template: ", sum.Template())}};
    DetailNode statistics{
        QStringLiteral("Statistics"),
        {Leaf("Byte Count: ", number(sum.ByteCount())), Leaf("Character Count: ", number(sum.CharacterCount())),
         Leaf("Character Count With Spaces: ", number(sum.CharacterCountWithSpaces())),
         Leaf("Line Count: ", number(sum.LineCount())), Leaf("Page Count: ", number(sum.PageCount())),
         Leaf("Paragraph Count: ", number(sum.ParagraphCount())), Leaf("Slide Count: ", number(sum.SlideCount())),
         Leaf("Word Count: ", number(sum.WordCount())), Leaf("Hidden Slides: ", number(sum.HiddenSlides())),
         Leaf("Total Edit Time: ", EditTime(sum.TotalEditTime())), Leaf("Last Edited By: ", sum.LastEditedBy()),
         Leaf("Presentation Format: ", sum.PresentationFormat()),
         Leaf("Presentation Notes: ", sum.PresentationNotes()), Leaf("Revision Number: ", sum.RevisionNumber()),
         Leaf("Multimedia Clips: ", number(sum.MultimediaClips())), Leaf("Version: ", sum.Version()),
         Leaf("Date Created: ", DateText(sum.DateCreated())),
         Leaf("Date Last Printed: ", DateText(sum.DateLastPrinted())),
         Leaf("Date Last Saved: ", DateText(sum.DateLastSaved()))}};
    // Summary and Statistics are nested under one Document node.
    details.push_back({QStringLiteral("Document"), {std::move(summary), std::move(statistics)}});
}

// The check a rule's new name gets, except that a hidden name (".profile") has no
// title before its dot by design.
bool ValidNewName(const QString& name)
{
    // The limit is checked on the encoded bytes of the name, so a name with multi-byte characters
    // can exceed MaxNameBytes with fewer characters than that.
    if (name.isEmpty() || platform::EncodeName(name).size() > MaxNameBytes)
        return false;
    const InvalidReason problem = CheckNewName(name);
    // For ".profile" CheckNewName reports EmptyTitle; the name is then accepted only if "profile"
    // passes the same check on its own.
    return problem == InvalidReason::None
        || (problem == InvalidReason::EmptyTitle && name.startsWith(QLatin1Char('.'))
            && CheckNewName(name.mid(1)) == InvalidReason::None);
}

struct StampLog {
    const char* done;
    const char* failed;
};
// Indexed by stamp number, so both tables must follow the created, modified, accessed order of the
// current array in SaveProperties.
constexpr StampLog StampLogs[StampCount] = {
    {"Created value successfully set for ", "Unable to set created value for "},
    {"Modified value successfully set for ", "Unable to set modified value for "},
    {"Accessed value successfully set for ", "Unable to set accessed value for "},
};
constexpr int StampBits[StampCount] = {StampBitCreated, StampBitModified, StampBitAccessed};

} // namespace

QString OneOrTwoDecimals(const QString& number)
{
    bool ok = false;
    // The user's locale is tried first, then the C locale, so "2,5" in a comma locale and "2.5"
    // both parse.
    double value = QLocale().toDouble(number, &ok);
    if (!ok)
        value = QLocale::c().toDouble(number, &ok);
    // Infinite and NaN values come back as the original text, like any non-number.
    if (!ok || !std::isfinite(value))
        return number;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Two decimals, then one trailing zero dropped: 1.5 gives "1.50" then "1.5", 2 gives "2.00"
    // then "2.0", 1.25 stays "1.25".
    QString text = locale.toString(value, 'f', 2);
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

ItemPropertiesData LoadProperties(const QString& folder, const QString& name, bool foldersOnly)
{
    ItemPropertiesData data;
    data.folder = folder;
    data.name = name;
    const QString path = data.path();
    data.exists = platform::PathExists(path);
    // A missing path returns with only folder, name and exists set; no reader runs.
    if (!data.exists)
        return data;
    data.isFolder = platform::FolderExists(path);
    if (!data.isFolder)
        data.sizeText = SizeText(GetFileSize(path));
    // Unreadable stamps leave all three times empty rather than partly set.
    if (const std::optional<platform::FileTimes> times = ReadFileStamps(path)) {
        data.times[StampCreated] = LocalDateTime(times->created);
        data.times[StampModified] = LocalDateTime(times->modified);
        data.times[StampAccessed] = LocalDateTime(times->accessed);
    }
    data.attributes = platform::ReadAttributes(path);

    // The summary object is kept past the media readers so its Document node is appended after
    // their groups.
    std::optional<clsFileSum> summary;
    if (foldersOnly) {
        // In folders-only mode no summary is read and the tree starts with the
        // SummaryNotForFolders node.
        data.details.push_back({SummaryNotForFolders, {}});
    } else {
        summary.emplace();
        summary->setFilename(path);
        // LoadSummary returns 0 on success; only then is a copy of its fields kept for the
        // Document page.
        data.summaryRead = summary->LoadSummary() == 0;
        if (data.summaryRead)
            data.document = CloneSummary(*summary);
        summary->CloseFile();
    }

    const QString extension = Extension(name);
    // The MP3 branch also requires IsValidMP3, so a file with the extension but no valid stream
    // gets no ID3 or MPEG nodes.
    if (!data.isFolder && extension == QStringLiteral("mp3") && IsValidMP3(path)) {
        AddID3v1(path, data.details);
        AddID3v2(path, data.details);
        AddMPEG(path, data.details);
    } else if (!data.isFolder && (extension == QStringLiteral("mid") || extension == QStringLiteral("kar"))) {
        AddMIDI(path, data.details);
    } else if (!data.isFolder && (extension == QStringLiteral("jpg") || extension == QStringLiteral("jpeg"))) {
        const JPEGInfo info = ReadJPEGInfo(path);
        // Only a read with Status 0 sets isJpeg and adds the Image and Camera groups.
        if (info.Status == 0) {
            data.isJpeg = true;
            AddJPEG(info, data.details);
        }
    }
    if (data.summaryRead)
        AddDocument(*summary, data.details);
    return data;
}

QString TargetName(const ItemPropertiesData& loaded, const PropertiesEdits& edits)
{
    const bool wasHidden = loaded.name.startsWith(QLatin1Char('.'));
    // Index 1 of the edited attributes is the hidden box.
    const bool hidden = edits.attributes[1];
    // When the hidden box matches whether the loaded name starts with a dot, the name box is used
    // unchanged; otherwise HiddenName is asked to set or clear hidden.
    if (hidden == wasHidden)
        return edits.name;
    return HiddenName(edits.name, hidden ? AttributeChoice::Set : AttributeChoice::Clear);
}

PropertiesSaveResult SaveProperties(const ItemPropertiesData& loaded, const PropertiesEdits& edits,
                                    UserPrompt* prompt, bool foldersOnly)
{
    PropertiesSaveResult result;
    result.name = loaded.name;
    const QString path = loaded.path();
    bool ok = true;

    // Attributes other than hidden (a name), read-only lifted for the steps below.
    unsigned values = 0;
    unsigned mask = 0;
    for (int i = 0; i < AttributeCount; ++i) {
        const unsigned bit = CollectionAttributeBits[std::size_t(i)];
        // Hidden is skipped when the platform reports it not changeable; any other bit goes into
        // the mask only when its box differs from the loaded state.
        if (bit == platform::AttrHidden && !(loaded.attributes.changeable & platform::AttrHidden))
            continue;
        if (bool(loaded.attributes.attributes & bit) == edits.attributes[std::size_t(i)])
            continue;
        mask |= bit;
        if (edits.attributes[std::size_t(i)])
            values |= bit;
    }
    // With nothing changed no call is made, and the step counts and is logged as a success.
    const bool attributesSet = mask == 0 || platform::SetAttributes(path, values, mask).ok();
    ok = ok && attributesSet;
    Log(attributesSet ? QStringLiteral("INFO") : QStringLiteral("ERROR"),
        (attributesSet ? QStringLiteral("Attributes successfully set for ") : QStringLiteral("Unable to set attributes for "))
            + Quoted(path));
    const bool readOnly = edits.attributes[0];
    // When the user wants read-only, it is cleared for the summary and stamp writes and set again
    // afterwards; lifted records whether the clear worked, so the restore runs only then.
    const bool lifted = readOnly && platform::SetAttributes(path, 0, platform::AttrReadOnly).ok();

    // The summary is saved only when the page was edited, was read at load time and the mode is
    // not folders-only.
    if (edits.document && loaded.summaryRead && !foldersOnly) {
        clsFileSum sum;
        sum.setFilename(path);
        bool written = sum.LoadSummary() == 0;
        // The summary is reloaded from disk and written only when it differs from the edited
        // fields; a failed reload counts as a failure.
        if (written && !isSummaryEqual(CloneSummary(sum), *edits.document)) {
            CloneSummary(*edits.document, sum);
            written = sum.SaveSummary() == 0;
        }
        sum.CloseFile();
        ok = ok && written;
        Log(written ? QStringLiteral("INFO") : QStringLiteral("ERROR"),
            (written ? QStringLiteral("File summary successfully set for ") : QStringLiteral("Unable to set file summary for "))
                + Quoted(path));
    }

    // Stamps the user left alone are not written, so their nanoseconds stay.
    if (const std::optional<platform::FileTimes> now = ReadFileStamps(path)) {
        const platform::FileTime current[StampCount] = {now->created, now->modified, now->accessed};
        for (int stamp = 0; stamp < StampCount; ++stamp) {
            const QDateTime& wanted = edits.times[std::size_t(stamp)];
            bool done = true;
            // Invalid times are skipped and a time equal to the current one to the second is not
            // rewritten, yet each of the three stamps is logged.
            if (wanted.isValid() && !SameSecond(FileTimeOf(wanted), current[stamp]))
                done = WriteFileStamp(path, FileTimeOf(wanted), StampBits[stamp]).ok();
            ok = ok && done;
            Log(done ? QStringLiteral("INFO") : QStringLiteral("ERROR"),
                QString::fromLatin1(done ? StampLogs[stamp].done : StampLogs[stamp].failed) + Quoted(path));
        }
    } else {
        // When the stamps cannot be read, none is written and the save is reported as failed.
        ok = false;
    }
    if (lifted && !platform::SetAttributes(path, platform::AttrReadOnly, platform::AttrReadOnly).ok())
        ok = false;

    const QString target = TargetName(loaded, edits);
    if (target != loaded.name) {
        bool renamed = false;
        // An invalid target is not attempted and is reported as a failed rename.
        if (ValidNewName(target)) {
            // A one-item rename run through RenameJournalled with a silent progress sink; its
            // renameDone flag tells whether the item was renamed.
            PreviewArray items(1);
            items[0].folder = loaded.folder;
            items[0].oldName = loaded.name;
            items[0].newName = target;
            NullProgressSink quiet;
            RenameJournalled(items, quiet, prompt, foldersOnly);
            renamed = items[0].renameDone;
        }
        const QString newPath = loaded.folder + target;
        if (renamed) {
            result.renamed = true;
            result.name = target;
            Log(QStringLiteral("INFO"), QStringLiteral("Item successfully renamed from ") + Quoted(path)
                                            + QStringLiteral(" to ") + Quoted(newPath));
        } else {
            ok = false;
            Log(QStringLiteral("ERROR"), QStringLiteral("Unable to rename the item ") + Quoted(path));
        }
    }
    result.failed = !ok;
    return result;
}

} // namespace quelt
