// Every test program's start: its own sound setup, then the tests.
#include "support/PrivateSound.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    testing_support::usePrivateSound();
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
