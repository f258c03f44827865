/*
 * Records each text, pitch and stop the speech code asks for, and lets the test raise the engine's
 * start and stop events, with the speaking flag following them.
 */
#include "support/FakeSpeechControl.h"

FakeSpeechControl::FakeSpeechControl()
{
    // One engine by default, so engineCount() is 1.
    engines.append({QStringLiteral("Japanese Female"), QStringLiteral("TestTalker"), 1041});
}

void FakeSpeechControl::speak(const QString &text)
{
    spoken.append(text);
    spokenPitch.append(pitch);
    speaking = true;
}

void FakeSpeechControl::stop()
{
    ++stops;
    speaking = false;
}

QString FakeSpeechControl::productName(int engine) const
{
    // Engine numbers start at 1, so engine 1 reads engines[0]; 0 or a number past the end gives an
    // empty name.
    return engine >= 1 && engine <= engines.size() ? engines[engine - 1].product : QString();
}

QString FakeSpeechControl::modeName(int engine) const
{
    return engine >= 1 && engine <= engines.size() ? engines[engine - 1].mode : QString();
}

int FakeSpeechControl::language(int engine) const
{
    return engine >= 1 && engine <= engines.size() ? engines[engine - 1].language : 0;
}

void FakeSpeechControl::fireStart()
{
    speaking = true;
    Q_EMIT audioStart();
}

void FakeSpeechControl::fireStop()
{
    speaking = false;
    Q_EMIT audioStop();
}

void FakeSpeechControl::finish()
{
    fireStart();
    fireStop();
}
