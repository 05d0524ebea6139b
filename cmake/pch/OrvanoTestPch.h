// Test binaries: the common headers plus the test framework.
#pragma once
#include "OrvanoPch.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>
