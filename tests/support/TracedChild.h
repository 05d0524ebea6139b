#pragma once
// The running test run again in a child process under strace: to see the
// calls a save makes on the disk, to make one of them fail, or to kill the
// child at one of them. The child is the test binary running that test
// alone, with its task in the environment; the test asks Task() first
// and, in the child, does that task and nothing else.

#include <functional>
#include <string>
#include <vector>

namespace traced {

// The task this process is to do as such a child; "" in the test itself.
std::string Task();
// A task of parts (no line breaks in them), and the parts of a task.
std::string TaskOf(const std::vector<std::string>& parts);
std::vector<std::string> PartsOf(const std::string& task);
// In the child: hands what its task answered back to the test (TRun::answer).
void Answer(const std::string& text);

// What a test that runs children under strace, acting as other users
// where asked, lacks here: strace, or root; "" where it can run.
std::string Missing(bool asOtherUsers);

struct TRun {
    std::string log;      // strace's, with the files of descriptors (-y)
    bool killed = false;  // the child ended by SIGKILL
    std::string answer;   // what the child's task answered
};

// Runs the test again under strace, tracing the calls that change files,
// with the options given; the child's task is task. meanwhile runs in the
// test while the child does.
TRun Run(const std::string& task, const std::vector<std::string>& options = {},
         const std::function<void()>& meanwhile = {});

// A call the child made on a file.
struct TCall {
    std::string name;  // the system call's
    int nth = 0;       // among the calls of that name by its thread
    std::string line;  // as strace logged it
};

// The calls in a log made on files inside any of folders (or on the
// folders themselves), in order.
std::vector<TCall> CallsIn(const std::string& log, const std::vector<std::string>& folders);

// Whether the call writes at a file's start: a save that writes a file
// over where it is writes its mark there first.
bool WritesAtStart(const TCall& call);
// The nth call of name in calls after the first write at a file's start
// (a save's mark); one without a name where there is none.
TCall AfterMark(const std::vector<TCall>& calls, const std::string& name = "pwrite64", int nth = 0);

// Options that kill the child at the call, before it is made.
std::vector<std::string> KillAt(const TCall& call);
// Options that make the call fail with the error named (EIO, say), and,
// where fromThereOn, every later call of its name too.
std::vector<std::string> FailAt(const TCall& call, const std::string& error, bool fromThereOn);

}  // namespace traced
