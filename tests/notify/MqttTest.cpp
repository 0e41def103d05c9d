// MQTT against a real mosquitto broker on loopback, with an account: the
// headless program as its own process (its topics, the switch, the will after
// a kill), the watcher in this process while the broker freezes, goes away and
// comes back, and the client alone (what waits while away, TLS).
#include "notify/MqttLink.h"

#include "capture/DemoDriver.h"
#include "capture/DriverRegistry.h"
#include "history/AlarmRecord.h"
#include "notify/MqttAlarm.h"
#include "notify/MqttClient.h"
#include "settings/Settings.h"
#include "tests/support/LoopbackServers.h"
#include "tests/support/MqttBroker.h"
#include "tests/support/TempAppFolder.h"
#include "tests/support/TestApplication.h"
#include "watch/Watcher.h"
#include "web/WebAccount.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace {

constexpr int64_t kCalm = 1000, kIntruder = 28000;  // the demo scene's times

// houndly.ini for the broker, written as the program writes it (the password shifted).
void setUpMqtt(const MqttBroker& broker, const QString& brokerText, int webPort = 0)
{
    ASSERT_TRUE(sLoadSettings());
    Settings.COM.CKSUM = 10;
    Settings.EXT.WEBPORT = webPort;
    Settings.EXT.MQTT = brokerText.arg(broker.port());
    Settings.EXT.MQTTUSER = MqttBroker::kUser;
    Settings.EXT.MQTTPASS = MqttBroker::kPassword;
    Settings.EXT.MQTTTOPIC = QStringLiteral("home/yard/");
    ASSERT_TRUE(sSaveSettings());
}

QProcessEnvironment headlessEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "HOUNDLY_CAMERA"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("HOUNDLY_DEMO_PERIOD"), QStringLiteral("5"));
    return environment;
}

// Runs --set-web-password with `input` on standard input; the exit code.
int setWebPassword(const QString& user, const QByteArray& input)
{
    QProcess houndly;
    houndly.setProcessEnvironment(headlessEnvironment());
    houndly.start(QStringLiteral(HOUNDLY_EXECUTABLE), {QStringLiteral("--set-web-password"), user});
    houndly.write(input);
    houndly.closeWriteChannel();
    return houndly.waitForFinished(30000) ? houndly.exitCode() : -1;
}

}  // namespace

// The program's topics and Home Assistant's discovery come retained, to a
// client that arrives late too, with one JSON per alarm and its JPEG; a
// published "OFF" stops watching, a retained one left on the broker does
// nothing; killed, the broker tells its will. Beside it runs the web view of
// an account read from standard input, of which only a hash is stored.
TEST(MqttTest, TheHeadlessProgramPublishesStateAlarmsAndDiscoveryObeysTheSwitchAndItsWillSaysOfflineAfterAKill)
{
    testApplication();
    TempAppFolder home;
    MqttBroker broker;
    const int webPort = closedLoopbackPort();
    setUpMqtt(broker, QStringLiteral("127.0.0.1:%1"), webPort);
    EXPECT_EQ(setWebPassword(QStringLiteral("a:b"), "s3cret\n"), 2);
    EXPECT_EQ(setWebPassword(QStringLiteral("owner"), "\n"), 2);
    EXPECT_EQ(setWebPassword(QStringLiteral("owner"), QByteArray(1025, 'x') + "\n"), 2);
    ASSERT_EQ(setWebPassword(QStringLiteral("owner"), "s3cret\r\n"), 0);  // a line end of either kind
    const QByteArray ini = readFileBytes(home.filePath(QStringLiteral("houndly.ini")));
    EXPECT_FALSE(ini.contains("s3cret") || ini.contains("t4dsfu"));  // nor the password shifted
    ASSERT_TRUE(sLoadSettings());
    const std::optional<WebAccount> account = webAccountOf(Settings.EXT.WEBUSER, Settings.EXT.WEBHASH);
    ASSERT_TRUE(account.has_value() && account->user == u"owner"_qs);
    EXPECT_TRUE(passwordMatches(*account, "s3cret"));
    EXPECT_EQ(std::pair(account->iterations, account->salt.size()), std::pair(200'000, qsizetype(16)));
    MqttRecorder early(broker.port());
    // A stale command from long ago, retained: obeyed, watching would stop at once.
    early.publish(QStringLiteral("home/yard/set/watch"), "OFF", true);

    QProcess houndly;
    houndly.setProcessEnvironment(headlessEnvironment());
    houndly.setProcessChannelMode(QProcess::MergedChannels);
    houndly.start(QStringLiteral(HOUNDLY_EXECUTABLE), {"--headless", "--camera", "demo"});
    ASSERT_TRUE(early.waitFor(QStringLiteral("home/yard/availability"), "online"));
    ASSERT_TRUE(early.waitFor(QStringLiteral("home/yard/state"), "watching"));

    // Each alarm's messages carry its time; the last of them says it is over.
    const auto alarmsOver = [&early] {
        QList<QJsonObject> over;
        for (const MqttMessage& message : early.messages(QStringLiteral("home/yard/alarm")))
            if (const QJsonObject alarm = QJsonDocument::fromJson(message.payload).object(); alarm[u"over"].toBool())
                over.append(alarm);
        return over;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return alarmsOver().size() >= 2; }, 60000));
    const QList<QJsonObject> over = alarmsOver();
    QStringList times;
    for (const QJsonObject& alarm : over) {
        times.append(alarm[u"time"].toString());
        EXPECT_GT(alarm[u"count"].toInt(), 10);
        EXPECT_EQ(alarm[u"alarmCount"].toInt(), 10);
        EXPECT_TRUE(QFile::exists(home.filePath(alarm[u"snapshots"][0].toString())));
    }
    times.removeDuplicates();
    EXPECT_EQ(times.size(), over.size()) << "one alarm's end told twice";
    QByteArrayList states;
    for (const MqttMessage& state : early.messages(QStringLiteral("home/yard/state")))
        states << state.payload;
    EXPECT_FALSE(states.contains("stopped")) << "the retained command was obeyed";
    EXPECT_TRUE(states.contains("alarm"));

    MqttRecorder late(broker.port());
    ASSERT_TRUE(late.waitFor(QStringLiteral("home/yard/snapshot")));
    for (const char* name : {"availability", "state", "alarm", "snapshot"}) {
        const QList<MqttMessage> kept = late.messages(QStringLiteral("home/yard/") + QLatin1String(name));
        ASSERT_FALSE(kept.isEmpty()) << name;
        EXPECT_EQ(std::pair(kept.first().retained, kept.first().qos), std::pair(true, 1)) << name;
    }
    EXPECT_EQ(QImage::fromData(late.messages(QStringLiteral("home/yard/snapshot")).first().payload, "JPEG").size(),
              QSize(640, 480));

    // Home Assistant finds one device whose entities name the program's topics.
    QMap<QString, QJsonObject> entities;
    for (const MqttMessage& message : late.messages())
        if (message.topic.startsWith(u"homeassistant/"_qs) && message.retained)
            entities.insert(message.topic.section(u'/', 1, 1), QJsonDocument::fromJson(message.payload).object());
    ASSERT_EQ(entities.keys(), QStringList({"binary_sensor", "image", "sensor", "switch"}));
    for (const QJsonObject& entity : entities) {
        EXPECT_EQ(entity[u"device"][u"identifiers"], entities.first()[u"device"][u"identifiers"]);
        EXPECT_EQ(entity[u"availability_topic"].toString(), u"home/yard/availability"_qs);
        for (const char* field : {"state_topic", "image_topic", "json_attributes_topic"})
            if (entity.contains(QLatin1String(field))) {
                EXPECT_FALSE(late.messages(entity[QLatin1String(field)].toString()).isEmpty()) << field;
            }
    }
    EXPECT_EQ(entities[u"binary_sensor"_qs][u"device_class"].toString(), u"motion"_qs);
    late.publish(entities[u"switch"_qs][u"command_topic"].toString(), "OFF");
    EXPECT_TRUE(early.waitFor(QStringLiteral("home/yard/state"), "stopped"));

    ASSERT_TRUE(::kill(pid_t(houndly.processId()), SIGKILL) == 0);
    EXPECT_TRUE(early.waitFor(QStringLiteral("home/yard/availability"), "offline"));
    EXPECT_TRUE(MqttRecorder(broker.port()).waitFor(QStringLiteral("home/yard/availability"), "offline", 5000)) << "the will retained";
    houndly.waitForFinished(5000);
    const QString output = QString::fromUtf8(houndly.readAll());
    EXPECT_TRUE(output.contains(QStringLiteral("MQTT connected to 127.0.0.1 port %1").arg(broker.port()))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("watching stopped from MQTT"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("web view on http://127.0.0.1:%1/").arg(webPort))) << output.toStdString();
    EXPECT_FALSE(output.contains(MqttBroker::kPassword) || output.contains(u"s3cret"_qs)) << output.toStdString();
}

// Ticks keep coming, alarms included, while the broker answers nothing and
// while it is gone; restarted empty, it gets the program's retained topics
// again and the alarm it missed.
TEST(MqttTest, WatchingGoesOnWhileTheBrokerFreezesOrIsGoneAndAReturningBrokerIsToldWhatItMissed)
{
    testApplication();
    TempAppFolder home;
    MqttBroker broker;
    setUpMqtt(broker, QStringLiteral("127.0.0.1 %1"));
    Settings.COM.TIMER = 1;  // a tick every 100 ms
    std::atomic<int64_t> sceneMs{kCalm};
    setPreferredCamera(QStringLiteral("demo"));
    setDemoSceneClock([&sceneMs] { return sceneMs.load(); });
    MqttRecorder hub(broker.port());
    {
        Watcher watcher;
        ASSERT_TRUE(watcher.connectCamera());
        watcher.startWatching();
        MqttLink link(watcher);
        QStringList told;
        QObject::connect(&link, &MqttLink::told, [&told](const QString& line) { told << line; });
        EXPECT_EQ(link.start(),
                  QStringLiteral("MQTT to 127.0.0.1 port %1 under home/yard/").arg(broker.port()));
        ASSERT_TRUE(hub.waitFor(QStringLiteral("home/yard/state"), "watching"));
        QList<bool> requests;
        QObject::connect(&link, &MqttLink::watchRequested, [&requests](bool on) { requests << on; });
        for (const QByteArray word : {" on\n", "Off", "maybe"})
            hub.publish(QStringLiteral("home/yard/set/watch"), word);
        EXPECT_TRUE(QTest::qWaitFor([&told] { return !told.filter(QStringLiteral("takes ON or OFF, not maybe")).isEmpty(); }, 10000));
        EXPECT_EQ(requests, (QList<bool>{true, false}));

        QElapsedTimer clock;
        clock.start();
        qint64 lastTick = 0, longestGap = 0;
        int ticks = 0;
        QObject::connect(&watcher, &Watcher::ticked, [&](int32_t, const QImage&) {
            longestGap = std::max(longestGap, clock.elapsed() - lastTick);
            lastTick = clock.elapsed();
            ++ticks;
        });
        QList<QDateTime> alarms;
        watcher.events().add([&alarms](const WatchEvent& event) {
            if (event.kind == WatchEvent::Kind::Alarm)
                alarms.append(event.alarmTime);
        });
        const auto raiseAlarm = [&] {
            const qsizetype before = alarms.size();
            sceneMs = kIntruder;
            EXPECT_TRUE(QTest::qWaitFor([&] { return alarms.size() > before && !watcher.isAlarmRunning(); }, 20000));
            sceneMs = kCalm;
            QTest::qWait(1000);
        };
        broker.freeze(true);
        raiseAlarm();
        broker.freeze(false);
        broker.stop();
        ASSERT_TRUE(QTest::qWaitFor([&told] { return !told.filter(QStringLiteral("lost")).isEmpty(); }, 10000))
            << told.join(u'\n').toStdString();
        raiseAlarm();
        EXPECT_GT(ticks, 10);  // a loaded machine ticks less often; the gaps say whether a tick waited
        EXPECT_LT(longestGap, 1500) << "a tick waited for the broker";

        // The alarm raised while it was gone comes when it is back, its end included.
        ASSERT_TRUE(broker.start());
        MqttRecorder back(broker.port());
        EXPECT_TRUE(back.waitFor(QStringLiteral("home/yard/availability"), "online"));
        EXPECT_TRUE(back.waitFor(QStringLiteral("home/yard/state"), "watching"));
        EXPECT_TRUE(back.waitFor(QStringLiteral("home/yard/snapshot")));
        // What the frozen broker was sent comes again first, so the missed alarm's end may come later.
        QJsonObject last;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QList<MqttMessage> heard = back.messages(QStringLiteral("home/yard/alarm"));
            last = heard.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(heard.last().payload).object();
            return last[u"time"].toString() == historyTimeText(alarms.last()) && last[u"over"].toBool();
        }, 30000)) << QJsonDocument(last).toJson().constData();
        EXPECT_FALSE(told.join(u'\n').contains(MqttBroker::kPassword));
    }
    // A clean stop leaves "offline" retained itself: the broker keeps the will to itself then.
    EXPECT_TRUE(MqttRecorder(broker.port()).waitFor(QStringLiteral("home/yard/availability"), "offline", 5000));
    setDemoSceneClock({});
    setPreferredCamera(QString());
}

// While the broker is away the last MqttClient::kMostWaiting messages wait,
// each one dropped told; TLS goes only to a broker the authorities vouch for.
TEST(MqttTest, TheClientKeepsTheLatestWhileAwayAndTalksTlsOnlyToAVerifiedBroker)
{
    testApplication();
    QTemporaryDir folder;
    const TestCertificate certificate = makeCertificate(folder.path());
    MqttBroker broker(120, certificate.certificate, certificate.key);
    broker.stop();
    std::mutex mutex;
    QStringList told;
    const auto tell = [&](const QString& line) {
        std::lock_guard lock(mutex);
        told << line;
    };
    const auto toldMatching = [&](const QString& words) {
        std::lock_guard lock(mutex);
        return told.filter(words).size();
    };
    MqttOptions options{.host = QStringLiteral("127.0.0.1"), .port = broker.port(), .tls = true,
                        .caFile = certificate.certificate, .user = MqttBroker::kUser,
                        .password = MqttBroker::kPassword, .clientId = QStringLiteral("trusting"),
                        .willTopic = QStringLiteral("trusting/availability"), .willPayload = "offline",
                        .subscription = {}};
    // Meanwhile the broker's port hangs up on every try, counting them.
    const int door = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(door, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(quint16(broker.port())),
                        .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    ASSERT_EQ(bind(door, reinterpret_cast<sockaddr*>(&address), sizeof address) | listen(door, 8), 0);
    QByteArray hello(64, '\0');  // a plain client's CONNECT: the broker is to hear from it every 30 s
    {
        MqttOptions plainOptions = options;
        plainOptions.tls = false;
        MqttClient plain(plainOptions, [](const QString&) {}, {});
        ASSERT_EQ(plain.start(), QString());
        pollfd knocked{door, POLLIN, 0};
        ASSERT_EQ(poll(&knocked, 1, 5000), 1);
        pollfd spoke{accept(door, nullptr, nullptr), POLLIN, 0};
        ASSERT_EQ(poll(&spoke, 1, 5000), 1);
        hello.resize(std::max<ssize_t>(0, recv(spoke.fd, hello.data(), size_t(hello.size()), 0)));
        close(spoke.fd);
    }
    EXPECT_EQ(hello.mid(hello.indexOf("MQTT") + 6, 2), QByteArray("\0\x1e", 2)) << hello.toHex().constData();
    int tries = 0;
    QSocketNotifier knock(door, QSocketNotifier::Read);
    QObject::connect(&knock, &QSocketNotifier::activated, [&] {
        close(accept(door, nullptr, nullptr));
        ++tries;
    });
    MqttClient client(options, tell, {});
    ASSERT_EQ(client.start(), QString());
    const int sent = 52;  // two more than wait
    for (int n = 1; n <= sent; ++n)
        client.send(QStringLiteral("count/%1").arg(n), QByteArray::number(n), true);
    EXPECT_EQ(toldMatching(QStringLiteral("dropped")), 2);
    QTest::qWait(1500);
    EXPECT_EQ(tries, 2);  // at once and a second later
    QTest::qWait(3500);  // halfway between the third try and the fourth
    knock.setEnabled(false);
    close(door);
    EXPECT_EQ(tries, 3);  // the next one two seconds after, the one after that four

    ASSERT_TRUE(broker.start());
    MqttRecorder hub(broker.port(), certificate.certificate);
    EXPECT_TRUE(hub.waitFor(QStringLiteral("count/%1").arg(sent)));
    EXPECT_TRUE(hub.messages(QStringLiteral("count/2")).isEmpty());
    EXPECT_EQ(hub.messages(QStringLiteral("count/3")).size(), 1);

    options.caFile.clear();  // the system's authorities know nothing of it
    options.clientId = QStringLiteral("wary");
    MqttClient wary(options, tell, {});
    ASSERT_EQ(wary.start(), QString());
    wary.keep(QStringLiteral("wary/state"), "watching");
    EXPECT_TRUE(QTest::qWaitFor([&] { return toldMatching(QStringLiteral("cannot connect")) > 0; }, 20000));
    QTest::qWait(500);
    EXPECT_TRUE(hub.messages(QStringLiteral("wary/state")).isEmpty());
    EXPECT_EQ(toldMatching(QStringLiteral("connected to")), 1) << told.join(u'\n').toStdString();
    EXPECT_FALSE(told.join(u'\n').contains(MqttBroker::kPassword));
}

// The broker's address, its port by default, and the topics' prefix, as the settings give them.
TEST(MqttSetup, BrokersPortsAndPrefixesFromTheSettings)
{
    const struct {
        const char *broker, *topic;
        bool tls;
        const char* host;  // nullptr: not used
        int port;
        const char* prefix;
    } rows[] = {
        {"broker.local", "", false, "broker.local", 1883, "houndly/Yard_1"},
        {" broker.local ", "a/b//", true, "broker.local", 8883, "a/b"},
        {"10.0.0.2\t1884", "", true, "10.0.0.2", 1884, "houndly/Yard_1"},
        {"[::1]:1885", "", false, "::1", 1885, "houndly/Yard_1"},
        {"fe80::1", "", false, "fe80::1", 1883, "houndly/Yard_1"},
        {"[::1 1885", "", false, nullptr, 0, ""},
        {"a b c", "", false, nullptr, 0, ""},
        {"host:0", "", false, nullptr, 0, ""},
        {"host 65536", "", false, nullptr, 0, ""},
        {"host", "a/+/b", false, nullptr, 0, ""},
        {"host", "$SYS", false, nullptr, 0, ""},
        {"mqtt://broker.local", "", false, nullptr, 0, ""},
        {"owner:s3cret@broker.local", "", false, nullptr, 0, ""},
        {"mqtt://owner:s3cret@broker.local:1883", "", false, nullptr, 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.broker + std::string(" ") + row.topic);
        SettingsRecord::Ext ext;
        ext.MQTT = QString::fromLatin1(row.broker);
        ext.MQTTTLS = row.tls;
        ext.MQTTTOPIC = QString::fromLatin1(row.topic);
        QString why;
        const std::optional<MqttSetup> setup = mqttSetupOf(ext, QStringLiteral("/srv/Yard 1"), why);
        ASSERT_EQ(setup.has_value(), row.host != nullptr) << why.toStdString();
        EXPECT_EQ(why.isEmpty(), setup.has_value());
        EXPECT_FALSE(why.contains(QStringLiteral("s3cret")));
        if (setup) {
            EXPECT_EQ(setup->options.host, QString::fromLatin1(row.host));
            EXPECT_EQ(setup->options.port, row.port);
            EXPECT_EQ(setup->prefix, QString::fromLatin1(row.prefix));
        }
    }
}

// The alarm topic's record gathers what its alarm did, and only that: a manual
// snapshot or mail after its end is not its, a late upload of its clip and a
// late end of its command are.
TEST(MqttAlarmRecord, GathersItsAlarmsResultsAndOnlyThose)
{
    using Kind = WatchEvent::Kind;
    const QDateTime raised = QDateTime::currentDateTime(), other = raised.addSecs(-60);
    const QString clip = QStringLiteral("/srv/avi/a.AVI");
    const struct {
        WatchEvent event;
        bool joins;
    } told[] = {
        {{.kind = Kind::Snapshot, .name = QStringLiteral("/srv/img/before.jpg")}, false},
        {{.kind = Kind::Alarm, .count = 12, .alarmCount = 10, .alarmTime = raised}, true},
        {{.kind = Kind::Snapshot, .name = QStringLiteral("/srv/img/a.jpg")}, true},
        {{.kind = Kind::MailSent, .name = QStringLiteral("A"), .detail = QStringLiteral("owner@example.net")}, true},
        {{.kind = Kind::ClipRecorded, .name = clip}, true},
        {{.kind = Kind::AlarmOver}, true},
        {{.kind = Kind::Snapshot, .name = QStringLiteral("/srv/img/manual.jpg")}, false},
        {{.kind = Kind::MailSent, .name = QStringLiteral("A")}, false},
        {{.kind = Kind::Uploaded, .name = QStringLiteral("b.AVI"), .clip = QStringLiteral("/srv/avi/b.AVI")}, false},
        {{.kind = Kind::Uploaded, .name = QStringLiteral("a.AVI"), .clip = clip}, true},
        {{.kind = Kind::CommandEnded, .name = QStringLiteral("ONALARM"), .alarmTime = other}, false},
        {{.kind = Kind::CommandEnded, .ok = false, .name = QStringLiteral("ONALARM"), .detail = QStringLiteral("exit 3"),
          .alarmTime = raised}, true},
    };
    MqttAlarm alarm;
    for (const auto& [event, joins] : told)
        EXPECT_EQ(alarm.hear(event), joins) << int(event.kind) << " " << event.name.toStdString();
    QJsonObject published = QJsonDocument::fromJson(alarm.json()).object();
    EXPECT_TRUE(published.take(QStringLiteral("over")).toBool());
    published.insert(QStringLiteral("type"), QStringLiteral("alarm"));
    AlarmRecord expected;
    std::tie(expected.time, expected.count, expected.alarmCount) = std::tuple(raised, 12, 10);
    expected.snapshots = {QStringLiteral("/srv/img/a.jpg")};
    expected.mails = {{QStringLiteral("A"), true, QStringLiteral("owner@example.net")}};
    std::tie(expected.clip, expected.clipRecorded) = std::tuple(clip, true);
    expected.upload = UploadResult{true, QStringLiteral("a.AVI"), {}};
    expected.commands = {{QStringLiteral("ONALARM"), false, QStringLiteral("exit 3")}};
    EXPECT_EQ(alarmFromJson(published), expected);
}
