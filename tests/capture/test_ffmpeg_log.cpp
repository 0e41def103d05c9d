#include "capture/FfmpegLog.h"
#include "capture/NetworkUrl.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include "tests/support/StandardError.h"

#include <gtest/gtest.h>

namespace {

// A network camera by its scheme; one typed in the driver selection also needs a host.
TEST(NetworkUrl, NetworkCamerasAreToldFromOtherSourcesAndTheirCredentialsMasked)
{
    const struct {
        const char* source;
        bool network, typedAccepted;
    } sources[] = {
        {"rtsp://cam.local/live", true, true}, {"RTSP://user:p@ss@10.0.0.7:554/s1", true, true},
        {"http://127.0.0.1:8080/feed.mjpg", true, true}, {"https://[::1]/video", true, true},
        {"rtsp://cam", true, true}, {"rtsp://", true, false}, {"rtsp://user:pw@/live", true, false},
        {"rtsp://cam /live", true, false}, {"http://cam:0/", true, false}, {"http://cam:65536/", true, false},
        {"http://cam:port/", true, false}, {"rtsp://cam/live\n", true, false}, {"ftp://cam/live", false, false},
        {"cam.local/live", false, false}, {"", false, false}, {"demo", false, false}, {"/dev/video0", false, false},
        {"file:///tmp/clip.avi", false, false}, {"rtsp.avi", false, false},
    };
    for (const auto& row : sources) {
        EXPECT_EQ(isNetworkCameraUrl(QString::fromUtf8(row.source)), row.network) << row.source;
        EXPECT_EQ(isAcceptedCameraUrl(QString::fromUtf8(row.source)), row.typedAccepted) << row.source;
    }

    const struct {
        const char* text;
        const char* masked;
    } rows[] = {
        {"rtsp://admin:s3cret@10.0.0.9:554/live", "rtsp://***@10.0.0.9:554/live"},
        {"http://viewer@cam/video.mjpg", "http://***@cam/video.mjpg"},
        {"http://admin:p@ss@cam/v?next=a@b", "http://***@cam/v?next=a@b"},
        {"opening rtsp://a:b@x/1 and http://c:d@y/2 failed", "opening rtsp://***@x/1 and http://***@y/2 failed"},
        {"rtsp://cam/live", "rtsp://cam/live"},
        {"mail me at someone@example.org", "mail me at someone@example.org"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(maskUrlCredentials(QString::fromLatin1(row.text)), QString::fromLatin1(row.masked));
}

// FFmpeg repeats a complaint for every frame; the log keeps one line a minute of
// each, names the part that complained instead of its address, and drops what
// is not a warning or an error.
TEST(FfmpegLog, WarningsAndErrorsOnceAMinuteEachWithoutCredentials)
{
    installFfmpegLog();
    AVCodecContext* first = avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_MJPEG));
    AVCodecContext* second = avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_MJPEG));
    const QString written = QString::fromUtf8(standardErrorOf([first, second] {
        for (int frame = 0; frame < 30; ++frame) {
            av_log(first, AV_LOG_WARNING, "unable to decode APP fields: %s\n", "Invalid data");
            av_log(second, AV_LOG_WARNING, "unable to decode APP fields: %s\n", "Invalid data");
        }
        av_log(nullptr, AV_LOG_ERROR, "Cannot open rtsp://admin:s3cret@10.0.0.9/live\n");
        av_log(nullptr, AV_LOG_INFO, "Stream #0: Video: mjpeg\n");
        av_log(first, AV_LOG_VERBOSE, "chatter\n");
    }));
    avcodec_free_context(&first);
    avcodec_free_context(&second);

    EXPECT_EQ(written.count(QStringLiteral("houndly: ffmpeg mjpeg: unable to decode APP fields: Invalid data\n")), 1)
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("houndly: ffmpeg: Cannot open rtsp://***@10.0.0.9/live\n")));
    EXPECT_FALSE(written.contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(written.contains(QStringLiteral("admin")));
    EXPECT_FALSE(written.contains(QStringLiteral("Stream #0")));
    EXPECT_FALSE(written.contains(QStringLiteral("chatter")));
    EXPECT_FALSE(written.contains(QStringLiteral("0x"))) << "no addresses";
}

}  // namespace
