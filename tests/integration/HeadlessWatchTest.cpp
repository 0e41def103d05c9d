// The installed program as its own process: how a signal ends it wherever it
// stands, how it checks its options, and its way of watching without a desktop:
// started with no display, it watches the demo camera with a short intruder
// period, mails and uploads the alarm through real servers on loopback, tells
// each event on standard output, and saves its settings and ends cleanly on SIGTERM.
#include "tests/support/HttpCamera.h"
#include "tests/support/LoopbackServers.h"
#include "tests/support/LoopbackAccounts.h"
#include "tests/support/TempAppFolder.h"
#include "tests/support/TestApplication.h"

#include "history/HistoryLog.h"
#include "settings/CommonHelpers.h"
#include "settings/Settings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace {

constexpr int kLineWaitMs = 90000;  // an alarm takes a mail, a 5 s clip and an upload; the machine may be busy

const QString kOffscreen = QStringLiteral("offscreen");
// As on a desktop: a platform that is not offscreen first, so the program shows
// its windows and dialogs, which Qt then draws offscreen.
const QString kDesktop = QStringLiteral("xcb;offscreen");

// The program on the application folder `home`, without a display, on a
// Japanese desktop; with no platform chosen it must decide to watch headless by itself.
void startHoundly(QProcess& process, const QString& home, const QStringList& arguments, const QString& platform = {},
                  QProcess::ProcessChannelMode channels = QProcess::MergedChannels,
                  const QString& program = QStringLiteral(HOUNDLY_EXECUTABLE))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "JOURNAL_STREAM", "WINDIR",
                                 "HOUNDLY_CAMERA", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("ja_JP.UTF-8"));
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("HOUNDLY_HOME"), home);
    environment.insert(QStringLiteral("HOUNDLY_DEMO_PERIOD"), QStringLiteral("5"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(channels);
    process.start(program, arguments);
}

// True once the process catches SIGTERM (and SIGINT with it): from then on the
// signal closes the window, whatever the program is doing.
bool catchesTermination(const QProcess& process)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

// The houndly-ftp started by the process, 0 when none runs.
qint64 ftpClientOf(qint64 parent)
{
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        // "pid (comm) state ppid ..."
        const QByteArray line = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (line.contains("(houndly-ftp)") && rest.size() > 1 && rest[0] != "Z" && rest[1].toLongLong() == parent)
            return entry.toLongLong();
    }
    return 0;
}

bool isRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
}

// Sends the signal once the program handles it; how long it then took to end, -1 if it did not.
qint64 terminate(QProcess& process, int signalNumber = SIGTERM)
{
    waitUntil([&process] { return catchesTermination(process); }, std::chrono::seconds(20));
    QElapsedTimer clock;
    clock.start();
    ::kill(static_cast<pid_t>(process.processId()), signalNumber);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit ? clock.elapsed() : -1;
}

// The program's standard output, read line by line as it comes.
class OutputLines {
public:
    explicit OutputLines(QProcess& process) : process_(process) {}

    // Waits for a line containing `text`; every line read meanwhile is kept.
    bool waitFor(const QString& text, int timeoutMs = kLineWaitMs)
    {
        for (QDeadlineTimer deadline(timeoutMs); indexOf(text) < 0; readAvailable()) {
            if (deadline.hasExpired() || process_.state() == QProcess::NotRunning)
                return false;
            process_.waitForReadyRead(200);
        }
        return true;
    }
    void readAvailable()
    {
        while (process_.canReadLine())
            lines_ << QString::fromUtf8(process_.readLine()).trimmed();
    }
    qsizetype indexOf(const QString& text) const
    {
        const auto found = std::ranges::find_if(lines_, [&](const QString& line) { return line.contains(text); });
        return found == lines_.end() ? -1 : found - lines_.begin();
    }
    QString all() const { return lines_.join(u'\n'); }

private:
    QProcess& process_;
    QStringList lines_;
};

class HeadlessWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testApplication();
        ASSERT_GT(smtp.port(), 0);
        ASSERT_TRUE(ftp.running());
        Settings = SettingsRecord{};
        Settings.COM.TIMER = 5;
        Settings.COM.CKSUM = 10;  // the demo intruder changes some 15 to 35 points
        Settings.COM.ACCURACY = 1;
        Settings.COM.SOUND = QStringLiteral("bark.wav");
        useLoopbackAccounts(smtp.port(), ftp.port());
        // Short passwords that are also parts of words, paths and addresses.
        Settings.MAIL.MAIL = QStringLiteral("mail@example.org");
        Settings.MAIL.PASS = QStringLiteral("p");  // stored, though the SMTP-AUTH account is used
        Settings.MAIL.SMTPPASS = QStringLiteral("mail");
        Settings.FTP.PASS = QStringLiteral("home");
        Settings.TRG[0] = {QStringLiteral("True"), QStringLiteral("owner@example.net"), QStringLiteral("警報"),
                           QStringLiteral("誰か来たワン"), 1, 1, QString(), 20};
        Settings.FTP.MOVE = Settings.FTP.FTP = QStringLiteral("True");
        Settings.FTP.FILENAME = Settings.FTP.AUDIO = QStringLiteral("False");
        ASSERT_TRUE(sSaveSettings());
        Settings = SettingsRecord{};
    }

    QString smtpRecords() const { return home.filePath(QStringLiteral("smtp.jsonl")); }
    // Alarms go straight to their clip, and its upload to this FTP port.
    static void recordWithoutMail(int ftpPort, bool inBackground)
    {
        ASSERT_TRUE(sLoadSettings());
        Settings.TRG[0].ENABLED = QStringLiteral("False");
        Settings.FTP.HOST = QStringLiteral("127.0.0.1 %1").arg(ftpPort);
        Settings.EXT.BGUPLOAD = inBackground;
        ASSERT_TRUE(sSaveSettings());
        Settings = SettingsRecord{};
    }
    QStringList files(const QString& folder) const { return QDir(home.filePath(folder)).entryList(QDir::Files); }

    TempAppFolder home{QStringLiteral("home3")};
    ServerProcess smtp{QStringLiteral("smtp_server.py"), {QStringLiteral("--record"), smtpRecords(),
                                                         QStringLiteral("--lifetime"), QStringLiteral("150"),
                                                         QStringLiteral("--password"), QStringLiteral("mail")}};
    FtpTestServer ftp{QStringLiteral("home")};
    QProcess houndly;
};

TEST_F(HeadlessWatchTest, AlarmIsMailedAndUploadedEveryEventIsToldAndSigtermSaves)
{
    // Clips of a run whose clock stood later: the alarm's own clip takes a name beside them.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList earlier;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("avi"))));
    for (int second = 0; second < 120; ++second)
        earlier << writeFileBytes(home.filePath(QStringLiteral("avi/%1ALERT.AVI").arg(fileTimeStamp(now.addSecs(second)))),
                                  "earlier");
    startHoundly(houndly, home.path(), {QStringLiteral("--camera"), QStringLiteral("demo")}, {},
                 QProcess::ForwardedErrorChannel);
    OutputLines output(houndly);
    ASSERT_TRUE(output.waitFor(QStringLiteral("started: camera demo"), 30000)) << output.all().toStdString();
    // Without a desktop nothing of the windows is loaded, nor a device library
    // for the demo, nor the speakers before a sound plays; the alarm's bark loads them.
    const auto maps = [this] { return readFileBytes(QStringLiteral("/proc/%1/maps").arg(houndly.processId())); };
    const QByteArray atStart = maps();
    ASSERT_FALSE(atStart.isEmpty());
    for (const char* library : {"libQt6Widgets", "houndly-windows", "/platforms/", "libavdevice", "libQt6Multimedia"})
        EXPECT_FALSE(atStart.contains(library)) << library;
    ASSERT_TRUE(output.waitFor(QStringLiteral("alarm over"))) << output.all().toStdString();
    EXPECT_TRUE(maps().contains("houndly-speakers.so"));

    const QString shippedSound = QDir(QStringLiteral(HOUNDLY_EXECUTABLE "/..")).absoluteFilePath(QStringLiteral("media/bark.wav"));
    EXPECT_LE(0, output.indexOf(
        QStringLiteral("alarm count 10, every 0.5 s, sound %1, mail to 1 destinations, recording 5 s and upload")
            .arg(QDir::cleanPath(shippedSound))))
        << output.all().toStdString();

    // Each step of the alarm has its line, in the order it happened; what the servers got is the window test's.
    const QStringList clips = QDir(home.filePath(QStringLiteral("avi"))).entryList({QStringLiteral("*_ALERT_2.AVI")});
    ASSERT_EQ(clips.size(), 1);
    for (const QString& clip : earlier)
        EXPECT_EQ(readFileBytes(clip), "earlier") << clip.toStdString();
    const qsizetype steps[] = {output.indexOf(QStringLiteral("started:")), output.indexOf(QStringLiteral("alarm: count")),
                               output.indexOf(QStringLiteral("snapshot ")),
                               output.indexOf(QStringLiteral("mail A sent to owner@example.net")),
                               output.indexOf(QStringLiteral("clip ") + home.filePath(QStringLiteral("avi/") + clips[0])),
                               output.indexOf(QStringLiteral("upload ") + clips[0]),
                               output.indexOf(QStringLiteral("alarm over"))};
    for (size_t i = 1; i < std::size(steps); ++i)
        EXPECT_GT(steps[i], steps[i - 1]) << i << "\n" << output.all().toStdString();
    EXPECT_EQ(output.indexOf(QStringLiteral("failed")), -1) << output.all().toStdString();
    // The mail log keeps the addresses whole; the password is masked only where it went to the server.
    const QByteArray mailLog = readFileBytes(home.filePath(QStringLiteral("mail.log.txt")));
    EXPECT_TRUE(mailLog.contains("\n> MAIL FROM:<mail@example.org>") && mailLog.contains("\n> ****\n")
                && !mailLog.contains(QByteArray("mail").toBase64())) << mailLog.constData();

    // Only the shutdown writes the settings now.
    ASSERT_TRUE(QFile::remove(home.filePath(QStringLiteral("houndly.ini"))));
    ASSERT_GE(terminate(houndly), 0);
    output.readAvailable();
    EXPECT_EQ(houndly.exitCode(), 0);
    EXPECT_TRUE(output.all().endsWith(QStringLiteral("stopped"))) << output.all().toStdString();
    ASSERT_TRUE(QFile::exists(home.filePath(QStringLiteral("houndly.ini"))));
    // The user guide shipped beside the program was put where the help command looks.
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("help/guide_en.html"))));
}

// A kill while the clip is recorded leaves no half clip under a clip's name: it
// is recorded under a temporary name, private from the start, which the next
// start removes. SIGTERM while a background upload waits on an FTP server that
// never answers ends the program within 3 s. The client removed its script,
// password and all, as soon as it read it, and it ends with the program, even
// one killed. The upload that was cut is sent at the next start that reaches a
// server, and the history tells both.
TEST_F(HeadlessWatchTest, KillsAndAStalledUploadLeaveNoHalfClipAndLoseNoUpload)
{
    ServerProcess stalled(QStringLiteral("silent_server.py"), {QStringLiteral("--lifetime"), QStringLiteral("90")});
    recordWithoutMail(stalled.port(), true);
    const QStringList demo = {QStringLiteral("--camera"), QStringLiteral("demo")};
    QProcess recording;
    startHoundly(recording, home.path(), demo);
    const QDir clips(home.filePath(QStringLiteral("avi")));
    ASSERT_TRUE(waitUntil([&] { return !clips.entryList(QDir::Files).isEmpty() && clips.entryInfoList(QDir::Files)[0].size() > 0; },
                          std::chrono::seconds(30)));
    EXPECT_EQ(clips.entryInfoList(QDir::Files).front().permissions() & 0x0077, 0) << "readable by others while it is recorded";
    ::kill(static_cast<pid_t>(recording.processId()), SIGKILL);
    ASSERT_TRUE(recording.waitForFinished(10000));
    static const QRegularExpression clipName(QStringLiteral("ALERT(_\\d+)?\\.AVI$"));
    EXPECT_EQ(clips.entryList(QDir::Files).filter(clipName), QStringList{}) << "half a clip under a clip's name";

    const QString script = home.filePath(QStringLiteral("FTP_PUT.txt"));
    startHoundly(houndly, home.path(), demo);
    OutputLines output(houndly);
    ASSERT_TRUE(output.waitFor(QStringLiteral("started:"), 30000)) << output.all().toStdString();
    EXPECT_EQ(clips.entryList(QDir::Files), QStringList{}) << "left by the kill";
    ASSERT_TRUE(output.waitFor(QStringLiteral("alarm over"))) << output.all().toStdString();
    ASSERT_TRUE(waitUntil([&] { return ftpClientOf(houndly.processId()) != 0; }, std::chrono::seconds(20)));
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(script); }, std::chrono::seconds(5))) << "the script stays";
    // Closing gives the running upload a second, then ends it.
    const qint64 stopMs = terminate(houndly);
    EXPECT_GE(stopMs, 950);
    EXPECT_LT(stopMs, 2000);
    output.readAvailable();
    EXPECT_TRUE(output.all().endsWith(QStringLiteral("stopped"))) << output.all().toStdString();
    const QString clip = files(QStringLiteral("avi")).constFirst();
    EXPECT_GE(output.indexOf(QStringLiteral("upload %1 failed: 終了のため中断しました。次の起動で送ります").arg(clip)), 0)
        << output.all().toStdString();

    QProcess killed;
    startHoundly(killed, home.path(), demo);
    qint64 client = 0;
    ASSERT_TRUE(waitUntil([&] { return (client = ftpClientOf(killed.processId())) != 0 && !QFile::exists(script); },
                          std::chrono::seconds(30)));
    ::kill(static_cast<pid_t>(killed.processId()), SIGKILL);
    ASSERT_TRUE(killed.waitForFinished(10000));
    EXPECT_TRUE(waitUntil([&] { return !isRunning(client); }, std::chrono::seconds(2))) << "an orphan client";

    recordWithoutMail(ftp.port(), true);
    QProcess resumed;
    startHoundly(resumed, home.path(), demo);
    OutputLines sent(resumed);
    EXPECT_TRUE(sent.waitFor(QStringLiteral("upload ") + clip, 30000)) << sent.all().toStdString();
    EXPECT_GE(terminate(resumed), 0);
    EXPECT_EQ(ftp.fileContent(clip), readFileBytes(home.filePath(QStringLiteral("avi/") + clip)));
    const QString log = home.filePath(QStringLiteral("history.log"));
    EXPECT_TRUE(readFileBytes(log).contains("次の起動で送ります"));
    const HistoryContents history = readHistory(log);
    const auto alarm = std::ranges::find_if(history.alarms, [&clip](const AlarmRecord& a) { return a.clip.endsWith(clip); });
    ASSERT_NE(alarm, history.alarms.end());
    EXPECT_TRUE(alarm->upload && alarm->upload->ok) << "the upload sent again joins its alarm";
}

// The camera stored last is a network camera whose account is in its URL and
// which does not answer yet: it is told lost and back once each, opened when
// it comes, stays stored, and neither its user name nor its password shows
// anywhere but (shifted) in houndly.ini.
TEST_F(HeadlessWatchTest, StoredNetworkCameraIsWaitedForAndItsAccountNeverShows)
{
    const QString user = QStringLiteral("camwatcher");
    const QString password = QStringLiteral("Gr4nite-Owl");
    const int port = closedLoopbackPort();
    const QString shown = QStringLiteral("http://***@127.0.0.1:%1/feed.mjpg").arg(port);
    ASSERT_TRUE(sLoadSettings());
    Settings.COM.CKSUM = 9999;  // no alarm: this is about the camera
    const QString url = QStringLiteral("http://%1:%2@127.0.0.1:%3/feed.mjpg").arg(user, password).arg(port);
    Settings.EXT.CAMERA = url;
    ASSERT_TRUE(sSaveSettings());
    Settings = SettingsRecord{};

    startHoundly(houndly, home.path(), {}, {}, QProcess::SeparateChannels);
    OutputLines output(houndly);
    ASSERT_TRUE(output.waitFor(QStringLiteral("started: camera ") + shown, 30000)) << output.all().toStdString();
    ASSERT_TRUE(output.waitFor(QStringLiteral("camera lost: ") + shown, 30000)) << output.all().toStdString();
    HttpCamera camera(port, 10, 120);
    ASSERT_TRUE(output.waitFor(QStringLiteral("camera back: ") + shown, 30000)) << output.all().toStdString();
    ASSERT_GE(terminate(houndly), 0);
    output.readAvailable();
    EXPECT_EQ(houndly.exitCode(), 0);
    for (const QString& told : {QStringLiteral("camera lost: "), QStringLiteral("camera back: ")})
        EXPECT_EQ(output.all().count(told), 1) << "told once: " << output.all().toStdString();
    ASSERT_TRUE(sLoadSettings());
    EXPECT_EQ(Settings.EXT.CAMERA, url) << "kept while it did not answer";

    const QString ini = home.filePath(QStringLiteral("houndly.ini"));
    QMap<QString, QByteArray> contents = {{QStringLiteral("standard output"), output.all().toUtf8()},
                                          {QStringLiteral("standard error"), houndly.readAllStandardError()}};
    for (QDirIterator files(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); files.hasNext();) {
        const QString path = files.next();
        contents[path] = readFileBytes(path);
    }
    ASSERT_TRUE(contents.contains(ini));
    for (const auto& [where, content] : contents.asKeyValueRange()) {
        EXPECT_FALSE(content.contains(password.toUtf8())) << where.toStdString();
        EXPECT_TRUE(where == ini || !content.contains(user.toUtf8())) << where.toStdString();
    }
}

// SIGTERM or SIGINT ends the program wherever it stands: in the dialogs of the
// start-up, which run before the program's event loop, so an unattended start
// never hangs there (while watching: the headless test). Headless, a start that cannot watch
// ends by itself with a line that says why. A settings file that cannot be read
// is named with its reason and left as it is; every other end saves the settings.
TEST(HoundlyProcessTest, ASignalEndsTheProgramWhereverItStands)
{
    const QStringList demo = {QStringLiteral("--camera"), QStringLiteral("demo")};
    const QStringList missing = {QStringLiteral("--camera"), QStringLiteral("/nonexistent/missing.mp4")};
    const QByteArray folder = "<a folder>", tooLarge = "<65 MB>";
    const qint64 tooLargeSize = qint64(65) << 20;
    const struct {
        const char* where;
        bool desktop;
        QStringList arguments;
        QByteArray settings;
        int signalNumber;  // 0: it ends by itself
        int exitCode;
        const char* told;  // %1: the settings file
        bool starts = true;  // false: the options are checked before anything is read or written
        bool fontless = false;  // no font at all: the windows' Japanese texts would show as boxes
    } cases[] = {
        {"--version", false, {QStringLiteral("--version")}, {}, 0, 0, "Houndly 1.1.0", false},
        {"--help", false, {QStringLiteral("--help")}, {}, 0, 0, "--camera demo|PATH", false},
        {"an unknown option", false, {QStringLiteral("--frobnicate")}, {}, 0, 2, "unknown option: --frobnicate", false},
        {"no Japanese font", true, demo, {}, SIGTERM, 0, "no font with Japanese characters", true, true},
        {"no camera: ドライバーが見つかりません。", true, missing, {}, SIGTERM, 1, ""},
        {"no camera, headless", false, missing, {}, 0, 1, "error: ドライバーが見つかりません。"},
        {"no camera, headless, in English", false, missing, "[EXT]\nLANG=en\n", 0, 1, "error: No camera found."},
        {"the compression dialog of COMP", true, demo, "[COM]\nCOMP=ON\n", SIGTERM, 0, ""},
        {"unreadable settings: a folder", true, demo, folder, SIGTERM, 1,
         "cannot read the settings file %1: it is a folder"},
        {"unreadable settings: too large", true, demo, tooLarge, SIGINT, 1,
         "cannot read the settings file %1: it is larger than 64 MB"},
        {"unreadable settings, headless", false, demo, folder, 0, 1, "error: 設定ﾌｧｲﾙを読み込めません。 %1 ﾌｧｲﾙではなくﾌｫﾙﾀﾞです。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        QTemporaryDir home;
        const QString ini = home.filePath(QStringLiteral("houndly.ini"));
        if (c.settings == folder) {
            ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("houndly.ini")));
        } else if (c.settings == tooLarge) {
            QFile file(ini);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(tooLargeSize));  // sparse
        } else if (!c.settings.isEmpty()) {
            writeFileBytes(ini, c.settings);
        }
        if (c.fontless)
            qputenv("FONTCONFIG_FILE", writeFileBytes(home.filePath(QStringLiteral("fonts.conf")),
                                                      "<fontconfig><dir>" + home.path().toUtf8() + "/none</dir></fontconfig>").toUtf8());
        QProcess houndly;
        startHoundly(houndly, home.path(), c.arguments, c.desktop ? kDesktop : kOffscreen);
        qunsetenv("FONTCONFIG_FILE");
        ASSERT_TRUE(houndly.waitForStarted(10000));
        if (c.signalNumber == 0)
            EXPECT_TRUE(houndly.waitForFinished(20000) && houndly.exitStatus() == QProcess::NormalExit);
        else
            EXPECT_GE(terminate(houndly, c.signalNumber), 0);
        EXPECT_EQ(houndly.exitCode(), c.exitCode);
        const QString output = QString::fromUtf8(houndly.readAll());
        const QString told = QString::fromUtf8(c.told).replace(QStringLiteral("%1"), ini);
        EXPECT_TRUE(output.contains(told)) << output.toStdString();
        if (c.settings == folder || c.settings == tooLarge) {
            const QFileInfo kept(ini);
            EXPECT_TRUE(c.settings == folder ? kept.isDir() : kept.size() == tooLargeSize);
            continue;
        }
        EXPECT_EQ(readFileBytes(ini).contains("TIMER="), c.starts);
    }
}

// A SIGTERM while the alarm mail waits on a server that went silent: the mail
// ends at once, no further destination is mailed, and the program exits.
TEST(HoundlyProcessTest, TerminationDuringAnAlarmMailSendsNothingMore)
{
    QTemporaryDir home;
    const QString records = home.filePath(QStringLiteral("smtp.jsonl"));
    ServerProcess smtp(QStringLiteral("smtp_server.py"), {"--record", records, "--stall", "data"});
    QByteArray settings = "[COM]\nTIMER=1\nCKSUM=1\nACCURACY=100\n[MAIL]\nMAIL=guard@example.org\nSMTP=127.0.0.1\t" +
                          QByteArray::number(smtp.port()) + "\nATT=0\nOPTATT=0\nAtCRAM=0\n";
    for (const char* section : {"0TRG", "1TRG", "2TRG"})
        settings += QByteArray("[") + section + "]\nENABLED=True\nMAILTO=owner@example.net\nSUBJECT=alarm\nGRP=0\n";
    writeFileBytes(home.filePath(QStringLiteral("houndly.ini")), settings);
    QProcess houndly;
    startHoundly(houndly, home.path(), {QStringLiteral("--camera"), QStringLiteral("demo")}, kOffscreen);
    ASSERT_TRUE(houndly.waitForStarted(10000));
    // The first destination's message is in; the server now keeps the mail waiting.
    waitUntil([&records] { return !readRecords(records, QStringLiteral("message")).isEmpty(); },
              std::chrono::seconds(30));
    ASSERT_EQ(readRecords(records, QStringLiteral("message")).size(), 1);

    const qint64 exitMs = terminate(houndly);
    EXPECT_GE(exitMs, 0);
    EXPECT_LT(exitMs, 3000);
    EXPECT_EQ(houndly.exitCode(), 0);
    EXPECT_EQ(readRecords(records, QStringLiteral("ehlo")).size(), 1) << "no further connection";
    EXPECT_TRUE(readFileBytes(home.filePath(QStringLiteral("mail.log.txt")))
                    .contains("= not sent: cancelled: the program is closing"));
    const QString output = QString::fromUtf8(houndly.readAll()).trimmed();
    EXPECT_TRUE(output.endsWith(QStringLiteral("stopped"))) << "the mail's end first: " << output.toStdString();
}

// The README's quick try, run as it stands (its folder and program swapped for the
// test's): the demo walker raises an alarm within a few crossings.
TEST(HoundlyProcessTest, TheReadmesQuickTryRaisesAnAlarm)
{
    QFile readme(qEnvironmentVariable("HOUNDLY_SOURCE_DIR") + QStringLiteral("/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QStringList paragraphs = QString::fromUtf8(readme.readAll()).split(QStringLiteral("\n\n"));
    const auto example = std::ranges::find_if(
        paragraphs, [](const QString& text) { return text.startsWith(QStringLiteral("    ")) && text.contains(QStringLiteral("/tmp/try")); });
    ASSERT_NE(example, paragraphs.end());
    QTemporaryDir home;
    // Only what the README sets: not the folder nor the period the test's start gives.
    const QString script = QStringLiteral("unset HOUNDLY_HOME HOUNDLY_DEMO_PERIOD\n") + QString(*example)
                               .replace(QStringLiteral("/tmp/try"), home.path())
                               .replace(QStringLiteral(" houndly "), QStringLiteral(" exec " HOUNDLY_EXECUTABLE " "));
    QProcess houndly;
    startHoundly(houndly, home.path(), {QStringLiteral("-euc"), script}, {}, QProcess::MergedChannels, QStringLiteral("bash"));
    OutputLines output(houndly);
    EXPECT_TRUE(output.waitFor(QStringLiteral("alarm: count"), 30000)) << script.toStdString() << "\n" << output.all().toStdString();
    EXPECT_GE(terminate(houndly), 0);
}

// Every local user may read a command line: the password of a --camera URL is
// overwritten there once read, and only there; the camera opens all the same.
TEST(HoundlyProcessTest, ACameraPasswordLeavesTheProcessTableOnceRead)
{
    QTemporaryDir home;
    const int port = closedLoopbackPort();
    const QString url = QStringLiteral("http://viewer:Gr4nite-Owl@127.0.0.1:%1/feed.mjpg").arg(port);
    const QByteArray hidden = QStringLiteral("http://viewer:***********@127.0.0.1:%1/feed.mjpg").arg(port).toUtf8();
    HttpCamera camera(port, 10, 60);
    QProcess houndly;
    // Both forms of the option; the last one is watched.
    startHoundly(houndly, home.path(), {QStringLiteral("--camera=") + url, QStringLiteral("--camera"), url, QStringLiteral("--headless")},
                 kOffscreen);
    OutputLines output(houndly);
    ASSERT_TRUE(output.waitFor(QStringLiteral("started: camera http://***@127.0.0.1"), 30000)) << output.all().toStdString();
    const QByteArray commandLine = readFileBytes(QStringLiteral("/proc/%1/cmdline").arg(houndly.processId()));
    EXPECT_EQ(commandLine.split('\0').mid(1), (QByteArrayList{"--camera=" + hidden, "--camera", hidden, "--headless", ""}));
    EXPECT_GE(terminate(houndly), 0);
}

}  // namespace
