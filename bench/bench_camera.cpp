// Reading the EXIF data of 1,000 copies each of a JPEG, a TIFF and a HEIC picture
// and the creation time of 1,000 MP4 clips, copied from the test fixtures; and a
// 2 GB sparse video whose movie box follows its media data, which must cost what
// a small one costs.
#include "metadata/CameraInfo.h"
#include "metadata/JPEGInfo.h"
#include "metadata/MovieHeader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace quelt;

// Each fixture is copied this many times, and the per-item counts below multiply by it.
constexpr int CopyCount = 1000;
// This is 2 × 2^30 = 2,147,483,648 bytes, the size written into the mdat box of the big clip.
constexpr qint64 BigFileSize = 2LL << 30;

// If the fixture cannot be opened this returns an empty array, so the copies are written as empty
// files but still listed and read.
QByteArray Fixture(const char* name)
{
    QFile file(QStringLiteral(QUELT_FIXTURES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Folder {
public:
    Folder()
    {
        add("jpeg/exif_le.jpg", "jpg", jpegs_);
        add("camera/photo_le.tif", "tif", tiffs_);
        add("camera/photo.heic", "heic", heics_);
        add("camera/clip.mp4", "mp4", clips_);
        bigClip_ = dir_.path() + QStringLiteral("/big.mp4");
        QFile big(bigClip_);
        if (big.open(QIODevice::WriteOnly)) {
            // The length is given explicitly because the literal holds NUL bytes, which would
            // otherwise end the array early.
            QByteArray head("\0\0\0\x10" "ftypisom\0\0\0\0", 16);
            // The eight zero bytes after the type are a slot for the 64-bit box size, which the
            // next line fills in big-endian.
            QByteArray mdat("\0\0\0\x01mdat\0\0\0\0\0\0\0\0", 16);
            qToBigEndian<quint64>(quint64(BigFileSize), mdat.data() + 8);
            big.write(head + mdat);
            // The mdat box starts at offset 16, and its size includes its own header, so it ends
            // at 16 + BigFileSize. Seeking there and writing leaves a hole, so the file is sparse
            // and nothing of the 2 GB is read or written.
            big.seek(16 + BigFileSize);
            QByteArray mvhd("\0\0\0\x14mvhd\0\0\0\0\xE2\x1C\x5F\x72\0\0\0\0", 20);
            // The 28-byte moov box is its own 8-byte header plus the 20-byte mvhd box. It comes
            // last, so a reader must skip the whole media data to find it.
            big.write(QByteArray("\0\0\0\x1Cmoov", 8) + mvhd);
        }
    }
    const std::vector<QString>& jpegs() const { return jpegs_; }
    const std::vector<QString>& tiffs() const { return tiffs_; }
    const std::vector<QString>& heics() const { return heics_; }
    const std::vector<QString>& clips() const { return clips_; }
    const QString& bigClip() const { return bigClip_; }

private:
    // The path is pushed even when the write fails, so every list always holds CopyCount names.
    void add(const char* fixture, const char* extension, std::vector<QString>& paths)
    {
        const QByteArray bytes = Fixture(fixture);
        for (int i = 0; i < CopyCount; ++i) {
            const QString path = dir_.path() + QStringLiteral("/f%1.%2").arg(i).arg(QLatin1String(extension));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
            paths.push_back(path);
        }
    }

    QTemporaryDir dir_;
    std::vector<QString> jpegs_, tiffs_, heics_, clips_;
    QString bigClip_;
};

// The static folder is built once, on first use, and its temporary directory is removed at exit.
const Folder& Files()
{
    static const Folder folder;
    return folder;
}

void ReadPictures(benchmark::State& state, const std::vector<QString>& paths)
{
    for (auto _ : state) {
        for (const QString& path : paths)
            benchmark::DoNotOptimize(GetExifValue(ReadCameraInfo(path).exif, QStringLiteral("9003")));
    }
    // Items are counted per path, so the rate means files read per second.
    state.SetItemsProcessed(state.iterations() * std::int64_t(paths.size()));
}

// The JPEG reader as the variables used it before, for comparison.
void BM_ReadJPEGInfoJpeg(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QString& path : Files().jpegs())
            benchmark::DoNotOptimize(GetExifValue(ReadJPEGInfo(path), QStringLiteral("9003")));
    }
    state.SetItemsProcessed(state.iterations() * CopyCount);
}
BENCHMARK(BM_ReadJPEGInfoJpeg)->Unit(benchmark::kMillisecond);

void BM_ReadCameraInfoJpeg(benchmark::State& state) { ReadPictures(state, Files().jpegs()); }
BENCHMARK(BM_ReadCameraInfoJpeg)->Unit(benchmark::kMillisecond);

void BM_ReadCameraInfoTiff(benchmark::State& state) { ReadPictures(state, Files().tiffs()); }
BENCHMARK(BM_ReadCameraInfoTiff)->Unit(benchmark::kMillisecond);

void BM_ReadCameraInfoHeic(benchmark::State& state) { ReadPictures(state, Files().heics()); }
BENCHMARK(BM_ReadCameraInfoHeic)->Unit(benchmark::kMillisecond);

void BM_ReadMovieHeader(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QString& path : Files().clips())
            benchmark::DoNotOptimize(ReadMovieHeader(path).creationTime);
    }
    state.SetItemsProcessed(state.iterations() * CopyCount);
}
BENCHMARK(BM_ReadMovieHeader)->Unit(benchmark::kMillisecond);

void BM_ReadMovieHeaderBigFile(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadMovieHeader(Files().bigClip()).creationTime);
}
// Microseconds, since this read should cost about what a small file costs.
BENCHMARK(BM_ReadMovieHeaderBigFile)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
