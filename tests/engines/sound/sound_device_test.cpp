// Choosing the sound card by name. ALSA is given a private configuration with one device that
// discards what it plays and records silence, so the test needs no sound card.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QFile>

#include <cstdlib>
#include <string>

#include <alsa/asoundlib.h>

#include "engines/sound/audio.h"
#include "engines/sound/library.h"

namespace {

class SoundDeviceByName : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The later steps rely on this folder, since the device file goes into it and HOME is
        // pointed at it.
        ASSERT_TRUE(home_.isValid());
        QFile rc(home_.filePath(".asoundrc"));
        ASSERT_TRUE(rc.open(QIODevice::WriteOnly));
        // Defines one null PCM named sondrel_radio_interface, with a hint so that ALSA's device
        // listing reports it. The look-up cases then match against that name.
        rc.write("pcm.sondrel_radio_interface {\n  type null\n  hint { show on description \"Radio\" }\n}\n");
        rc.close();
        // Saves HOME so TearDown can restore it. An unset HOME is saved as an empty string, and
        // TearDown sets HOME to that empty string rather than unsetting it.
        const char* h = std::getenv("HOME");
        oldHome_ = h ? h : "";
        // ALSA reads .asoundrc from HOME, so this must come before any device is made.
        setenv("HOME", home_.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override
    {
        setenv("HOME", oldHome_.c_str(), 1);
        // Unset so that a later test does not inherit the last case's device choice.
        unsetenv("SONDREL_AUDIO");
    }
    // Opens the device chosen by spec, reads one 256-sample block and writes it back. It returns
    // the first nonzero code from open, read or write, or 0. It closes the device whether or not
    // opening succeeded.
    int openWith(const char* spec)
    {
        setenv("SONDREL_AUDIO", spec, 1);
        auto dev = sound::makeAudioDevice(-1);
        int rc = dev->open();
        if (rc == 0) {
            float block[256] = {};
            rc = dev->read(block, 256);
            if (rc == 0)
                rc = dev->write(block, 256);
        }
        dev->close();
        return rc;
    }

    QTemporaryDir home_;
    std::string oldHome_;
};

// Matching ignores case, as the case "radio_INTERFACE" passes. A text that matches no device
// returns 21, and the message lists every device and the SONDREL_AUDIO=device:NAME form.
TEST_F(SoundDeviceByName, PicksTheDeviceWhoseNameContainsTheTextOrListsThem)
{
    struct Case {
        const char* spec;
        int rc;
        const char* inMessage;
    } cases[] = {
        {"device:radio_INTERFACE", 0, ""},
        {"device:sondrel", 0, ""},
        {"device:USB Audio CODEC", 21, "No capture or playback sound device has \"USB Audio CODEC\" in its name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        EXPECT_EQ(openWith(c.spec), c.rc);
        const std::string said = sound::takeAudioError();
        EXPECT_NE(said.find(c.inMessage), std::string::npos) << said;
        if (c.rc != 0) {
            EXPECT_NE(said.find("sondrel_radio_interface (capture and playback)"), std::string::npos) << said;
            EXPECT_NE(said.find("SONDREL_AUDIO=device:NAME"), std::string::npos) << said;
        }
    }
}

} // namespace

namespace {

// What a device's definition says of underruns after the sound layer has been at ALSA's
// configuration: -1 when it says nothing.
long handleUnderrunOf(const char* device)
{
    snd_config_t* setting = nullptr;
    long value = -1;
    // ALSA config keys are dotted paths, for example "pcm.told_server.handle_underrun".
    const std::string key = std::string("pcm.") + device + ".handle_underrun";
    // Returns -1 when the global config is unloaded or the key is absent.
    if (snd_config && snd_config_search(snd_config, key.c_str(), &setting) == 0)
        snd_config_get_integer(setting, &value);
    return value;
}

TEST_F(SoundDeviceByName, PulseAudioDevicesAreToldToLeaveUnderrunsToTheServer)
{
    QFile rc(home_.filePath(".asoundrc"));
    ASSERT_TRUE(rc.open(QIODevice::WriteOnly));
    rc.write("pcm.quiet_server { type pulse }\n"
             "pcm.told_server { type pulse handle_underrun true }\n"
             "pcm.sondrel_radio_interface { type null }\n");
    rc.close();
    // Frees the global configuration so the next access rereads it, picking up the file just
    // rewritten.
    snd_config_update_free_global(); // read again, with this folder's file
    // Afterwards both pulse devices must report 0, even the one set to true, while the null device
    // stays untouched at -1.
    sound::keepPulseStreamsThroughUnderruns();
    const struct {
        const char* device;
        long handleUnderrun;
    } cases[] = {{"quiet_server", 0}, {"told_server", 0}, {"sondrel_radio_interface", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(handleUnderrunOf(c.device), c.handleUnderrun) << c.device;
    snd_config_update_free_global(); // the next test reads its own
}

} // namespace
