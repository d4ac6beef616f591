// Height fields through BMP and PPM images: the encodings read back within their resolution,
// the file layouts, the names that choose a format, and images that must be refused cleanly.

#include "QocuRGHeightFieldIO.h"

#include "CountingMemoryTable.h"
#include "HangGuard.h"
#include "QoFile.h"
#include "MessageCapture.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// Gives an empty result both for an empty file and for one that cannot be opened, so callers check
// the size before indexing.
Bytes readBytes(const std::string& path)
{
    Bytes bytes;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        // An int, not a byte, so that a data byte of 0xFF stays distinct from EOF.
        int c;
        while ((c = fgetc(f)) != EOF)
            bytes.push_back(static_cast<uint8_t>(c));
        fclose(f);
    }
    return bytes;
}

// Replaces any earlier content. The ASSERT inside returns from this helper only: the calling test
// is marked as failed but keeps running.
void writeBytes(const std::string& path, const Bytes& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    // Empty input still leaves a file of zero length, which the "empty" case below relies on.
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Needs at + 3 to be inside b; nothing is checked here.
uint32_t le32(const Bytes& b, size_t at)
{
    // Bytes are promoted to int before the shift. The top one is made unsigned first, as a value
    // of 0x80 or more shifted by 24 would not fit a signed 32-bit int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

void put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A BMP file of the given header fields, followed by pixelBytes bytes of value 0x80.
Bytes bmp(int32_t width, int32_t height, int bitsPerPixel, int compression, size_t pixelBytes, int offset = 54)
{
    // Everything starts as 0x80, then all bytes before offset are cleared. With an offset above 54
    // the gap after the header is therefore zero, and a reader that starts at 54 sees 0 where the
    // pixels hold 0x80.
    Bytes b(static_cast<size_t>(offset) + pixelBytes, 0x80);
    std::fill(b.begin(), b.begin() + offset, 0);
    b[0] = 'B';
    b[1] = 'M';
    // The true length of the file, even when width and height call for more bytes than pixelBytes
    // supplies.
    put32(b, 2, static_cast<uint32_t>(b.size()));
    put32(b, 10, static_cast<uint32_t>(offset));
    put32(b, 14, 40);
    put32(b, 18, static_cast<uint32_t>(width));
    put32(b, 22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = static_cast<uint8_t>(bitsPerPixel);
    b[29] = static_cast<uint8_t>(bitsPerPixel >> 8);
    put32(b, 30, static_cast<uint32_t>(compression));
    return b;
}

// The count includes the "." and ".." entries and the descriptor opendir itself holds, so only the
// difference between two calls means anything. Where /proc/self/fd cannot be opened it gives 0
// both times, and the comparison then shows nothing.
int openDescriptorCount()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n;
}

// Google Test builds a new fixture for each test, so files and captured messages do not carry over
// from one test to the next. Within a test the messages pile up until clear() is called.
class QocuRGHeightFieldIO : public testing::Test {
protected:
    std::string path(const char* name) const { return scratch.path() + "/" + name; }
    // Heights of a width × height field that vary along both axes.
    static std::vector<QoReal> slope(int width, int height)
    {
        std::vector<QoReal> h;
        // Row by row, so vertex (x, y) is at index y * width + x. The slopes differ per axis, 0.37
        // against 1.13, so swapped axes or reversed rows change the values.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                h.push_back(-3.0 + 0.37 * x + 1.13 * y + 0.5 * sin(x * y));
        return h;
    }
    // Wraps the caller's array in a temporary height field with no disabled vertices, and returns
    // the writer's result: 1 when written, 0 when not. The field is destroyed before returning,
    // while the array remains the caller's.
    int save(const std::string& file, std::vector<QoReal>& heights, int width, int height, int colored)
    {
        QocRGHeightFieldID field = QocRGHeightFieldCreate(heights.data(), nullptr, width, height, 1, 1, 0, 0);
        const int written = QocuRGHeighFieldSaveToFile(field, file.c_str(), colored);
        QocRGHeightFieldDestroy(field);
        return written;
    }
    ScratchDirectory scratch;
    MessageCapture messages;
};

} // namespace

TEST_F(QocuRGHeightFieldIO, EncodedHeightsReadBackWithinTheirResolution)
{
    const int width = 7, height = 5;
    std::vector<QoReal> heights = slope(width, height);
    // The writer maps the range from the lowest to the highest height onto the pixel values. The
    // reader is not told that range, so the test passes low as the base and builds the multipliers
    // from the span s.
    const QoReal low = *std::min_element(heights.begin(), heights.end());
    const QoReal s = *std::max_element(heights.begin(), heights.end()) - low;
    struct Case {
        int colored;
        QoReal r, g, b, tolerance;
    } cases[] = {
        // 24 bits spread over the three channels: one step is s/16777215.
        {1, 65536 * 255 * s / 16777215, 256 * 255 * s / 16777215, 255 * s / 16777215, 2 * s / 16777215},
        // One grey level on each channel: the multipliers share s, one step is s/255.
        {0, s / 2, s / 3, s / 6, s / 255},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(save(path("h.bmp"), heights, width, height, c.colored), 1);
        QoReal* matrix = nullptr;
        int w = 0, h = 0;
        ASSERT_EQ(QocuRGHeighFieldCreateHeightMatrixFromBmp(path("h.bmp").c_str(), c.r, c.g, c.b, low, &matrix, &w, &h),
                  1)
            << messages.text();
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        for (int i = 0; i < width * height; ++i) {
            EXPECT_NEAR(matrix[i], heights[i], c.tolerance) << "colored " << c.colored << " vertex " << i;
        }
        // The matrix comes from the library's allocator and belongs to the caller, so it goes back
        // through the same table.
        QoMemoryAPI.destroy(matrix);
    }
}

TEST_F(QocuRGHeightFieldIO, BmpHeaderAndPaddedRows)
{
    const int width = 5, height = 3;
    std::vector<QoReal> heights = slope(width, height);
    ASSERT_EQ(save(path("h.bmp"), heights, width, height, 0), 1);
    const Bytes b = readBytes(path("h.bmp"));
    const size_t rowSize = 16; // 3 × 5 = 15 bytes, padded to a multiple of 4
    // 54 + 16 * 3 = 102 bytes; the last row is padded like the others.
    ASSERT_EQ(b.size(), 54 + rowSize * height);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(b, 2), b.size());
    EXPECT_EQ(le32(b, 6), 0u);
    EXPECT_EQ(le32(b, 10), 54u);
    EXPECT_EQ(le32(b, 14), 40u);
    EXPECT_EQ(le32(b, 18), uint32_t(width));
    EXPECT_EQ(le32(b, 22), uint32_t(height));
    EXPECT_EQ(b[26] | b[27] << 8, 1);
    EXPECT_EQ(b[28] | b[29] << 8, 24);
    for (size_t i = 30; i < 54; ++i)
        EXPECT_EQ(b[i], 0) << i;
    for (int y = 0; y < height; ++y)
        EXPECT_EQ(b[54 + rowSize * y + 15], 0) << "padding of row " << y;

    // The padding is skipped on reading: the lowest height (vertex 0) reads as grey level 0.
    QoReal* matrix = nullptr;
    int w = 0, h = 0;
    // With multipliers of 1 and a base of 0, a black pixel reads as 0 and a white one as 1 + 1 + 1
    // = 3.
    ASSERT_EQ(QocuRGHeighFieldCreateHeightMatrixFromBmp(path("h.bmp").c_str(), 1, 1, 1, 0, &matrix, &w, &h), 1);
    EXPECT_EQ(matrix[0], 0.0);
    EXPECT_EQ(matrix[width * height - 1], 3.0) << "the highest height is white";
    QoMemoryAPI.destroy(matrix);
}

TEST_F(QocuRGHeightFieldIO, MatrixFirstRowIsTheImageBottomRowInBothFormats)
{
    // Row 0 low, row 1 high: grey 0 then 255.
    std::vector<QoReal> heights = {0, 0, 1, 1};
    ASSERT_EQ(save(path("h.bmp"), heights, 2, 2, 0), 1);
    const Bytes b = readBytes(path("h.bmp"));
    EXPECT_EQ(b[54], 0) << "BMP rows run bottom-up: the first stored row is the matrix's first";
    // Two pixels take 6 bytes, padded to 8, so the second row starts 8 bytes after the first.
    EXPECT_EQ(b[54 + 8], 255);

    ASSERT_EQ(save(path("h.ppm"), heights, 2, 2, 0), 1);
    const Bytes p = readBytes(path("h.ppm"));
    const std::string header = "P6\n2\n2\n255\n";
    // PPM rows have no padding: 2 x 2 pixels of 3 bytes make 12, and the second row starts at byte
    // 6.
    ASSERT_EQ(p.size(), header.size() + 12);
    EXPECT_EQ(std::string(p.begin(), p.begin() + header.size()), header);
    EXPECT_EQ(p[header.size()], 255) << "PPM rows run top-down: the first stored row is the matrix's last";
    EXPECT_EQ(p[header.size() + 6], 0);
}

TEST_F(QocuRGHeightFieldIO, FlatOrNaNHeightsWriteZero)
{
    // Equal heights have a span of zero, so there is no range to scale them by; the expected
    // output is black in both encodings.
    std::vector<QoReal> flat(12, 2.5);
    std::vector<QoReal> withNaN = slope(4, 3);
    // Only one vertex is NaN, so the other heights still have a proper range and the result for
    // this vertex can be checked by itself.
    withNaN[5] = NAN;
    for (int colored = 0; colored < 2; ++colored) {
        ASSERT_EQ(save(path("flat.bmp"), flat, 4, 3, colored), 1);
        const Bytes b = readBytes(path("flat.bmp"));
        for (size_t i = 54; i < b.size(); ++i)
            EXPECT_EQ(b[i], 0) << "colored " << colored << " byte " << i;

        ASSERT_EQ(save(path("nan.bmp"), withNaN, 4, 3, colored), 1);
        const Bytes n = readBytes(path("nan.bmp"));
        // Vertex 5 is row 1, column 1: 12 bytes per row.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(n[54 + 12 + 3 + k], 0) << "colored " << colored;
    }
}

TEST_F(QocuRGHeightFieldIO, NameChoosesTheFormat)
{
    std::vector<QoReal> heights = slope(3, 3);
    // The name contains both extensions, and .ppm wins although the name ends in .bmp.
    ASSERT_EQ(save(path("terrain.ppm.bmp"), heights, 3, 3, 1), 1);
    const Bytes p = readBytes(path("terrain.ppm.bmp"));
    ASSERT_GE(p.size(), 3u);
    EXPECT_EQ(std::string(p.begin(), p.begin() + 3), "P6\n");

    // Neither extension: the file is made, left empty, and nothing is reported as written.
    EXPECT_EQ(save(path("terrain.txt"), heights, 3, 3, 0), 0);
    struct stat st;
    ASSERT_EQ(stat(path("terrain.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
}

TEST_F(QocuRGHeightFieldIO, OutputNeverGoesBehindASearchPrefix)
{
    ScratchDirectory prefix;
    // The directory "sub" exists under the search prefix but not in the working directory, so the
    // relative name can be opened only by way of the prefix.
    ASSERT_EQ(mkdir((prefix.path() + "/sub").c_str(), 0700), 0);
    QoFileSearchPathAdd(prefix.path().c_str());
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The working directory belongs to the whole process, so it is put back below before anything
    // else is checked. The save in between uses EXPECT so that a failure does not skip that.
    ASSERT_EQ(chdir(scratch.path().c_str()), 0);
    std::vector<QoReal> heights = slope(3, 3);
    EXPECT_EQ(save("sub/h.bmp", heights, 3, 3, 0), 0);
    ASSERT_EQ(chdir(cwd), 0);
    QoFileSearchPathDestroy();
    EXPECT_NE(access((prefix.path() + "/sub/h.bmp").c_str(), F_OK), 0);
    // The writer must not create the missing directory either.
    EXPECT_NE(access(path("sub").c_str(), F_OK), 0);
}

TEST_F(QocuRGHeightFieldIO, ReadingUsesTheSearchPath)
{
    std::vector<QoReal> heights = slope(3, 2);
    ASSERT_EQ(save(path("found.bmp"), heights, 3, 2, 0), 1);
    // The search path outlives the test object. It is destroyed right after the read, and that
    // read is an EXPECT so the cleanup runs even when it fails.
    QoFileSearchPathAdd(scratch.path().c_str());
    QoReal* matrix = nullptr;
    int w = 0, h = 0;
    EXPECT_EQ(QocuRGHeighFieldCreateHeightMatrixFromBmp("found.bmp", 1, 0, 0, 0, &matrix, &w, &h), 1);
    QoFileSearchPathDestroy();
    EXPECT_EQ(w * h, 6);
    QoMemoryAPI.destroy(matrix);
}

TEST_F(QocuRGHeightFieldIO, HeightFieldSpansTheGivenSizes)
{
    std::vector<QoReal> heights = slope(5, 3);
    ASSERT_EQ(save(path("h.bmp"), heights, 5, 3, 0), 1);
    // The corner is (-1, -2) and the size 8 x 6; then come the three channel multipliers and the
    // base height.
    QocRGHeightFieldID field = QocuRGHeighFieldCreateFromBmp(path("h.bmp").c_str(), -1, -2, 8, 6, 1, 0, 0, 0);
    ASSERT_NE(field, nullptr) << messages.text();
    QoReal* matrix;
    bool* disabled;
    int w, h;
    QoReal dx, dy, x0, y0;
    QocRGHeightFieldGetParameters(field, &matrix, &disabled, &w, &h, &dx, &dy, &x0, &y0);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    // Five vertices have four gaps between them, so dx is 8 / 4 = 2, and three rows give dy = 6 /
    // 2 = 3.
    EXPECT_DOUBLE_EQ(dx * (w - 1), 8);
    EXPECT_DOUBLE_EQ(dy * (h - 1), 6);
    EXPECT_EQ(x0, -1);
    EXPECT_EQ(y0, -2);
    EXPECT_EQ(disabled, nullptr);
    // Destroying the field leaves the height matrix alive. Its pointer was fetched above through
    // GetParameters and has to be freed separately, after the field that uses it.
    QocRGHeightFieldDestroy(field);
    QoMemoryAPI.destroy(matrix);
}

TEST_F(QocuRGHeightFieldIO, BadImagesAreRefusedCleanly)
{
    Bytes eightBit = bmp(2, 2, 8, 0, 16);
    Bytes compressed = bmp(2, 2, 24, 1, 16);
    // The rows are all there, 5 of 12 bytes, so the negative height is the only reason for
    // refusal.
    Bytes topDown = bmp(4, -5, 24, 0, 5 * 12);
    // Four rows of 12 bytes need 48, and only 10 follow the header.
    Bytes truncatedRows = bmp(4, 4, 24, 0, 10);
    Bytes header = bmp(2, 2, 24, 0, 16);
    Bytes truncatedHeader(header.begin(), header.begin() + 30);
    // The pixels start at 250 in a file of 254 bytes, which leaves 4 of the 16 bytes that two
    // padded rows need.
    Bytes farOffset = bmp(2, 2, 24, 0, 4, 250);
    Bytes noWidth = bmp(0, 3, 24, 0, 16);
    Bytes empty;
    struct Case {
        const char* name;
        const Bytes* bytes; // null: no file
        std::string message;
    } cases[] = {
        {"missing", nullptr, "Couldn't open file: "},
        {"empty", &empty, "is shorter than a BMP header"},
        {"truncated header", &truncatedHeader, "is shorter than a BMP header"},
        {"rows past the end", &truncatedRows, "more than its"},
        {"top-down", &topDown, "more than its"},
        {"offset past the end", &farOffset, "more than its"},
        {"no width", &noWidth, "more than its"},
        {"8 bits", &eightBit, ".bmp is not 24bpp and so cannot be loaded.\n"},
        {"compressed", &compressed, ".bmp is in a compressed format and will not be loaded.\n"},
    };
    for (const Case& c : cases) {
        // The previous case's file has to go first, or "missing" would find it and read it.
        const std::string file = path("bad.bmp");
        ::remove(file.c_str());
        if (c.bytes)
            writeBytes(file, *c.bytes);
        // Made anew for each case, so the zero live blocks expected below speak for that case
        // alone.
        CountingMemoryTable memory;
        const int descriptors = openDescriptorCount();
        messages.clear();
        // A recognisable non-null value that is compared but not dereferenced. It shows that a
        // refused read leaves the output untouched; starting from null would hide a reader that
        // resets it. The -7 in w does the same.
        QoReal* matrix = reinterpret_cast<QoReal*>(&memory);
        int w = -7, h = -7;
        EXPECT_EQ(QocuRGHeighFieldCreateHeightMatrixFromBmp(file.c_str(), 1, 1, 1, 0, &matrix, &w, &h), 0) << c.name;
        EXPECT_EQ(matrix, reinterpret_cast<QoReal*>(&memory)) << c.name;
        EXPECT_EQ(w, -7) << c.name;
        EXPECT_NE(messages.text().find(c.message), std::string::npos) << c.name << ": " << messages.text();
        // If the info line were absent, find would give npos, the largest value, and this
        // comparison would fail too.
        EXPECT_LT(messages.text().find("(QocuRGHeightFieldIO.cpp line "), messages.text().find(c.message))
            << c.name << ": the info line comes first";
        EXPECT_EQ(memory.liveBlocks(), 0u) << c.name;
        EXPECT_EQ(openDescriptorCount(), descriptors) << c.name;
        // The second entry point must refuse the same file, and leave no block behind from the
        // matrix step or from the field.
        EXPECT_EQ(QocuRGHeighFieldCreateFromBmp(file.c_str(), 0, 0, 1, 1, 1, 1, 1, 0), nullptr) << c.name;
        EXPECT_EQ(memory.liveBlocks(), 0u) << c.name;
    }
}

TEST_F(QocuRGHeightFieldIO, UnexpectedOffsetWarnsAndReadsThere)
{
    // One row of two pixels is 6 bytes, padded to 8. The pixels start at 60 in place of the usual
    // 54, which earns a warning but not a refusal.
    Bytes b = bmp(2, 1, 24, 0, 8, 60);
    b[60] = 0;   // blue
    b[61] = 0;   // green
    b[62] = 255; // red
    writeBytes(path("o.bmp"), b);
    QoReal* matrix = nullptr;
    int w = 0, h = 0;
    ASSERT_EQ(QocuRGHeighFieldCreateHeightMatrixFromBmp(path("o.bmp").c_str(), 2, 0, 0, 0.5, &matrix, &w, &h), 1);
    EXPECT_NE(messages.text().find("Unexpected header length in " + path("o.bmp") + ".bmp, continuing...\n"),
              std::string::npos);
    // Only red counts: 255 / 255 * 2 + 0.5 = 2.5. Reading from byte 54 would find zeros there and
    // give 0.5.
    EXPECT_EQ(matrix[0], 2.5);
    QoMemoryAPI.destroy(matrix);
}

TEST_F(QocuRGHeightFieldIO, OnePixelWideImageGivesAMatrixButNoHeightField)
{
    // One pixel is 3 bytes, padded to 4, in each of five rows.
    writeBytes(path("thin.bmp"), bmp(1, 5, 24, 0, 5 * 4));
    CountingMemoryTable memory;
    QoReal* matrix = nullptr;
    int w = 0, h = 0;
    ASSERT_EQ(QocuRGHeighFieldCreateHeightMatrixFromBmp(path("thin.bmp").c_str(), 1, 0, 0, 0, &matrix, &w, &h), 1);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 5);
    QoMemoryAPI.destroy(matrix);
    messages.clear();
    // Spacing is the size divided by the number of columns less one, which has no value for a
    // single column. The image is readable, so by now a matrix exists, and the block count below
    // shows that it is freed on this path.
    EXPECT_EQ(QocuRGHeighFieldCreateFromBmp(path("thin.bmp").c_str(), 0, 0, 1, 1, 1, 0, 0, 0), nullptr);
    EXPECT_NE(messages.text().find("a height field needs at least 2 x 2"), std::string::npos);
    EXPECT_EQ(memory.liveBlocks(), 0u);
}

// Width, height, pixel offset, depth and compression are whole little-endian fields: a field
// past its low byte (or low 16 bits) changes what is read, or refuses the image.
TEST_F(QocuRGHeightFieldIO, HeaderFieldsAreReadWhole)
{
    Bytes insideHeader = bmp(2, 2, 24, 0, 16);
    put32(insideHeader, 10, 20);
    Bytes farOffset = bmp(2, 2, 24, 0, 16);
    put32(farOffset, 10, 0xFFFFFFFFu);
    // A row needs 3 * 2147483647 bytes, about 6.4 billion, which overflows 32 bits. Times the
    // height it comes to about 1.38e19, past a signed 64-bit value as well, so a size check that
    // wrapped could take the image as small enough.
    Bytes huge = bmp(0x7FFFFFFF, 0x7FFFFFFF, 24, 0, 16);
    const struct {
        const char* name;
        Bytes bytes;
        int width, height; // 0: refused
        const char* message;
    } cases[] = {
        {"65537 wide", bmp(65537, 2, 24, 0, 2 * ((3 * 65537 + 3) & ~3)), 65537, 2, nullptr},
        {"pixels at 310", bmp(2, 2, 24, 0, 16, 310), 2, 2, "Unexpected header length"},
        {"280 bits", bmp(2, 2, 280, 0, 16), 0, 0, ".bmp is not 24bpp and so cannot be loaded.\n"},
        {"compression 256", bmp(2, 2, 24, 256, 16), 0, 0, ".bmp is in a compressed format"},
        {"pixels inside the header", insideHeader, 0, 0, "pixels at offset 20, more than its"},
        {"pixels past 4 GB", farOffset, 0, 0, "pixels at offset 4294967295, more than its"},
        {"2^31 - 1 on a side", huge, 0, 0, "declares 2147483647 x 2147483647 pixels"},
    };
    // Every pixel byte is 0x80 and the header bytes up to the pixels are 0.
    const QoReal grey = 3 * static_cast<QoReal>(0x80 / 255.0f);
    for (const auto& c : cases) {
        writeBytes(path("h.bmp"), c.bytes);
        messages.clear();
        QoReal* matrix = nullptr;
        int w = 0, h = 0;
        const int read = QocuRGHeighFieldCreateHeightMatrixFromBmp(path("h.bmp").c_str(), 1, 1, 1, 0, &matrix, &w, &h);
        EXPECT_EQ(read, c.width ? 1 : 0) << c.name;
        if (c.message) {
            EXPECT_NE(messages.text().find(c.message), std::string::npos) << c.name << ": " << messages.text();
        }
        // A refused image hands over no matrix, so there is nothing to compare or free.
        if (!read)
            continue;
        EXPECT_EQ(w, c.width) << c.name;
        EXPECT_EQ(h, c.height) << c.name;
        // Mismatches are counted and reported once; the widest case has 131074 vertices, and a
        // check on each could flood the log.
        long wrong = 0;
        for (long i = 0; i < static_cast<long>(w) * h; ++i)
            wrong += matrix[i] != grey;
        EXPECT_EQ(wrong, 0) << c.name;
        QoMemoryAPI.destroy(matrix);
    }
}

// A FIFO is no image: both readers refuse it at once, naming it.
TEST_F(QocuRGHeightFieldIO, AFifoIsRefusedWithoutWaiting)
{
    const std::string fifo = path("pipe.bmp");
    ASSERT_TRUE(makeFifo(fifo));
    // Opening a FIFO for reading normally blocks until a writer appears, and here none does. The
    // guard has to be in place before the first reader call.
    HangGuard guard;
    QoReal* matrix = nullptr;
    int w = 0, h = 0;
    EXPECT_EQ(QocuRGHeighFieldCreateHeightMatrixFromBmp(fifo.c_str(), 1, 1, 1, 0, &matrix, &w, &h), 0);
    EXPECT_EQ(QocuRGHeighFieldCreateFromBmp(fifo.c_str(), 0, 0, 1, 1, 1, 1, 1, 0), nullptr);
    EXPECT_NE(messages.text().find("'" + fifo + "' is not a regular file"), std::string::npos) << messages.text();
}

// An image the device refuses is not reported as written.
TEST_F(QocuRGHeightFieldIO, AFullDeviceFailsTheWriter)
{
    // The device is particular to some systems, so the test is skipped where it is not available.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    const std::string full = path("full.bmp");
    // The link gives the device a name ending in .bmp, which the writer needs to choose a format.
    // Writes to /dev/full fail as on a disk with no space left. The image is only 54 + 3 * 12 = 90
    // bytes, so a buffered writer may not meet the error until it flushes or closes.
    ASSERT_EQ(symlink("/dev/full", full.c_str()), 0);
    std::vector<QoReal> heights = slope(4, 3);
    EXPECT_EQ(save(full, heights, 4, 3, 0), 0);
    EXPECT_NE(messages.text().find("could not write all of '" + full + "'"), std::string::npos) << messages.text();
}
