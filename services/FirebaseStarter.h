#pragma once
// Makes sure the remote configuration client can run: at creation it starts
// the client's dependency check; on "available" it keeps the client's
// application handle in `app` and logs that the client is safe to use,
// otherwise it logs the status as an error. Several starters may exist;
// each checks on its own. The answer is handled on the main thread.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace fw {

class FirebaseStarter : public Component {
 public:
  std::string app;

  void StartFireBase();
  void awake() override;

  static void describe(Reflect<FirebaseStarter>& r);
};

}  // namespace fw
