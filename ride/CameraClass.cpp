/*
 * Keeps a camera circling the bicycle. onEnable and update share linkToBike: the first tries to
 * fill it, the second retries while it is empty, and whichever succeeds turns the camera once.
 * After that only the orbit step moves it.
 */
#include "ride/CameraClass.h"

#include "bike/bicycle_code.h"
#include "bike/camSwitcher.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Euler.h"

namespace fw {

void CameraClass::onEnable() {
  camSwitcher = world()->findObjectOfType<fw::camSwitcher>();
  if (camSwitcher) {
    // Only the component is disabled, and nothing in this class enables it again;
    // GameManager::aimCameraRig does.
    camSwitcher->setEnabled(false);
  } else {
    Log::error("CONFIG", str(describePath(), ": no camera rig (camSwitcher) to take over from"));
  }
  linkToBike = world()->findObjectOfType<bicycle_code>();
  if (!linkToBike) {
    // A level switched on before its bicycle: look again each frame.
    Log::warn("CONFIG", str(describePath(), ": no active bicycle to look at yet"));
    return;
  }
  transform()->lookAt(linkToBike->transform()->position());
}

void CameraClass::update() {
  if (!linkToBike) {
    linkToBike = world()->findObjectOfType<bicycle_code>();
    if (!linkToBike) return;
    transform()->lookAt(linkToBike->transform()->position());
  }
  bicycle_code* bike = linkToBike.get();
  // The centre is read afresh each frame, so the circle follows a moving bicycle. At 27 degrees
  // per second one turn takes about 13.3 s.
  transform()->rotateAround(bike->transform()->position(), kVecUp, speedMod * Time::deltaTime());
}

void CameraClass::describe(Reflect<CameraClass>& r) {
  r.field("target", &CameraClass::target);
  r.field("speedMod", &CameraClass::speedMod);
  r.field("point", &CameraClass::point);
  r.field("linkToBike", &CameraClass::linkToBike);
  r.field("camSwitcher", &CameraClass::camSwitcher);
}

}  // namespace fw
