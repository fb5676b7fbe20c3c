// A second start in miniature: takes the instance named by its first
// argument and hands its whole argument vector to the running one.
// Exit codes: 0 handed over and answered 77, 1 other answer, 2 not handed
// over, 3 no running instance.

#include <QCoreApplication>

#include "platform/ui/SingleInstance.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  platform::SingleInstance instance(argv[1]);
  if (instance.Acquire() != platform::SingleInstance::Role::kOtherRunning) return 3;
  std::vector<CFX_WideString> args;
  for (int i = 0; i < argc; ++i) args.push_back(CFX_WideString::FromUTF8(argv[i]));
  LRESULT reply = 0;
  if (!instance.SendArgumentsToRunning(args, &reply)) return 2;
  return reply == 77 ? 0 : 1;
}
