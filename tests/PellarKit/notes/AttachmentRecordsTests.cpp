/*
 * Checks the decoding of attachments, of the reply to a newly created attachment and of exported
 * artifacts that contain attachments. The tables pair JSON with an expected record, or with
 * nullopt where decoding must fail. Further tests cover the conversion to a plain attachment, the
 * image check, equality and hashing.
 */
#include "RecordTable.h"

#include <PellarKit/notes/AttachmentCreated.h>
#include <PellarKit/notes/ExportedArtifact.h>

#include <QSet>

using namespace PellarKit;
using PellarTest::DecodeRow;
using PellarTest::expectRows;

namespace {

// The fixed values repeat those in the JSON rows below, so a change here has to be made there too.
// Only the dimensions and the original address vary.
Attachment picture(std::optional<std::int64_t> width, std::optional<std::int64_t> height,
                   std::optional<QString> original = std::nullopt)
{
    return {QStringLiteral("a1"),
            QStringLiteral("chart.png"),
            QStringLiteral("image/png"),
            2048,
            QStringLiteral("https://files.example/a1"),
            width,
            height,
            std::move(original)};
}

TEST(AttachmentRecords, attachmentDecodeTable)
{
    // Width and height are independent: a null width next to a height of 400 leaves just the width
    // empty. Null is accepted only where a field is optional, so a null filename fails, and so
    // does a width of 1.5.
    expectRows<Attachment>({
        {"complete",
         R"({"id":"a1","filename":"chart.png","content_type":"image/png","size_bytes":2048,)"
         R"("url":"https://files.example/a1","width":640,"height":400,"original_url":"https://files.example/o"})",
         picture(640, 400, QStringLiteral("https://files.example/o"))},
        {"nullWidth",
         R"({"id":"a1","filename":"chart.png","content_type":"image/png","size_bytes":2048,)"
         R"("url":"https://files.example/a1","width":null,"height":400})",
         picture(std::nullopt, 400)},
        {"noDimensions",
         R"({"id":"a1","filename":"chart.png","content_type":"image/png","size_bytes":2048,"url":"https://files.example/a1"})",
         picture(std::nullopt, std::nullopt)},
        {"missingUrl", R"({"id":"a1","filename":"chart.png","content_type":"image/png","size_bytes":2048})",
         std::nullopt},
        {"sizeAsText", R"({"id":"a1","filename":"chart.png","content_type":"image/png","size_bytes":"2048","url":"u"})",
         std::nullopt},
        {"fractionalWidth",
         R"({"id":"a1","filename":"chart.png","content_type":"image/png","size_bytes":2048,"url":"u","width":1.5})",
         std::nullopt},
        {"nullFilename", R"({"id":"a1","filename":null,"content_type":"image/png","size_bytes":2048,"url":"u"})",
         std::nullopt},
    });
}

TEST(AttachmentRecords, createdDecodeTable)
{
    // The last value is the height, which the JSON leaves out although it gives a width of 640.
    const AttachmentCreated created{QStringLiteral("a1"),
                                    QStringLiteral("chart.png"),
                                    QStringLiteral("image/png"),
                                    2048,
                                    QStringLiteral("https://files.example/a1"),
                                    QStringLiteral("![chart.png](pellar:attachment/a1)"),
                                    640,
                                    std::nullopt};
    // The markdown ends in a parenthesis directly before a quote, which would close an ordinary
    // raw string, hence the "j" delimiter in the first row.
    expectRows<AttachmentCreated>({
        {"complete",
         R"({"id":"a1","filename":"chart.png","content_type":"image/png","size_bytes":2048,)"
         R"j("url":"https://files.example/a1","markdown":"![chart.png](pellar:attachment/a1)","width":640})j",
         created},
        {"missingMarkdown",
         R"({"id":"a1","filename":"chart.png","content_type":"image/png","size_bytes":2048,"url":"u"})", std::nullopt},
        {"markdownAsList",
         R"({"id":"a1","filename":"chart.png","content_type":"image/png","size_bytes":2048,"url":"u","markdown":[]})",
         std::nullopt},
    });
    // The conversion carries the common fields over, including the missing height. The markdown
    // has no place in an attachment, and the original address stays empty.
    const auto attachment = created.attachment();
    EXPECT_EQ(attachment, picture(640, std::nullopt));
    EXPECT_FALSE(attachment.originalUrl.has_value());
}

TEST(AttachmentRecords, exportedDecodeTable)
{
    // After the content come the folder, the archive time 50 and the update time 60, by position.
    // The two times lie side by side, so mixing them up would go unnoticed by the compiler.
    const ExportedArtifact archived{QStringLiteral("n1"),
                                    QStringLiteral("template"),
                                    QStringLiteral("Weekly"),
                                    QStringLiteral("# W"),
                                    QStringLiteral("f1"),
                                    50,
                                    60,
                                    {picture(std::nullopt, std::nullopt)}};
    // Its folder is null in the JSON and its archive time is absent, and both must decode to an
    // empty optional.
    const ExportedArtifact loose{QStringLiteral("n2"),
                                 QStringLiteral("doc"),
                                 QStringLiteral("T"),
                                 QString(),
                                 std::nullopt,
                                 std::nullopt,
                                 60,
                                 {}};
    // Here the attachments list is required, whereas an artifact may omit it. An error inside one
    // attachment, such as an entry with nothing but an id, fails the whole artifact instead of
    // leaving that entry out.
    expectRows<ExportedArtifact>({
        {"archivedInFolder",
         R"({"id":"n1","type":"template","title":"Weekly","content":"# W","folder_id":"f1","archived_at":50,)"
         R"("updated_at":60,"attachments":[{"id":"a1","filename":"chart.png","content_type":"image/png",)"
         R"("size_bytes":2048,"url":"https://files.example/a1"}]})",
         archived},
        {"looseNote",
         R"({"id":"n2","type":"doc","title":"T","content":"","folder_id":null,"updated_at":60,"attachments":[]})",
         loose},
        {"missingAttachments", R"({"id":"n2","type":"doc","title":"T","content":"","updated_at":60})", std::nullopt},
        {"nullContent", R"({"id":"n2","type":"doc","title":"T","content":null,"updated_at":60,"attachments":[]})",
         std::nullopt},
        {"badAttachmentFailsTheNote",
         R"({"id":"n2","type":"doc","title":"T","content":"","updated_at":60,"attachments":[{"id":"a"}]})",
         std::nullopt},
    });
}

TEST(AttachmentRecords, imagesAreCaseSensitive)
{
    auto attachment = picture(std::nullopt, std::nullopt);
    // SVG counts as an image like PNG does, while "Image/PNG" is refused because the content type
    // is compared with its case.
    for (const auto &[type, image] : std::vector<std::pair<const char *, bool>>{
             {"image/png", true}, {"image/svg+xml", true}, {"Image/PNG", false}, {"text/csv", false}, {"", false}}) {
        attachment.contentType = QLatin1String(type);
        EXPECT_EQ(attachment.isImage(), image) << type;
    }
}

TEST(AttachmentRecords, equalityAndHashCoverEveryField)
{
    const auto base = picture(640, 400);
    auto withOriginal = base;
    withOriginal.originalUrl = QStringLiteral("https://files.example/o");
    auto wider = base;
    // One pixel more than the base, so the records differ in a single number.
    wider.width = 641;
    EXPECT_NE(base, withOriginal);
    // Four entries leave three, since the base occurs twice. The variants must stay apart although
    // they share their id.
    EXPECT_EQ((QSet<Attachment>{base, withOriginal, wider, base}).size(), 3);
}

} // namespace
