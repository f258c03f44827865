#pragma once

// A test suite against the sample board server: one server for the whole suite, put back into
// "normal" mode before every test. Fixtures that add their own SetUp call this one first and
// stop when it failed.

#include <gtest/gtest.h>

#include <memory>

#include "support/SampleBbs.h"

class SampleBbsSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_bbs = std::make_unique<SampleBbs>(); }
    static void TearDownTestSuite() { s_bbs.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_bbs->isRunning()) << "could not start " << SampleBbs::scriptPath().toStdString();
        ASSERT_TRUE(s_bbs->setMode(QStringLiteral("normal")));
    }

    static inline std::unique_ptr<SampleBbs> s_bbs;
};
