// The API's resources, one file each: every Add function puts its resource's handlers on
// the router. A handler parses, authorises (the TCall's Teacher/Pupil and the services'
// ownership checks), calls a service and answers.
#pragma once

#include <filesystem>

class TRouter;
class TStorage;
class TAuthService;
class TClassService;
class TTaskService;
class TSubmissionService;
class TDraftService;
class TProgressService;

struct TServices {
  TStorage& Storage;
  TAuthService& Auth;
  TClassService& Classes;
  TTaskService& Tasks;
  TSubmissionService& Submissions;
  TDraftService& Drafts;
  TProgressService& Progress;
  std::filesystem::path WebRoot;  // the built web edition, served at /
  bool SecureCookies = false;     // behind TLS: cookies only over https
};

void ZubalAddAuthRoutes(TRouter& router, TServices& s);        // auth_routes.cpp
void ZubalAddClassRoutes(TRouter& router, TServices& s);       // class_routes.cpp
void ZubalAddPupilRoutes(TRouter& router, TServices& s);       // pupil_routes.cpp
void ZubalAddTaskRoutes(TRouter& router, TServices& s);        // task_routes.cpp
void ZubalAddAssignmentRoutes(TRouter& router, TServices& s);  // assignment_routes.cpp
void ZubalAddSubmissionRoutes(TRouter& router, TServices& s);  // submission_routes.cpp
void ZubalAddDraftRoutes(TRouter& router, TServices& s);       // draft_routes.cpp
void ZubalAddProgressRoutes(TRouter& router, TServices& s);    // progress_routes.cpp
void ZubalAddEventRoutes(TRouter& router, TServices& s);       // event_routes.cpp
void ZubalAddHealthRoutes(TRouter& router, TServices& s);      // health_routes.cpp
void ZubalAddStaticRoutes(TRouter& router, TServices& s);      // static_routes.cpp

inline void ZubalAddAllRoutes(TRouter& router, TServices& s) {
  ZubalAddAuthRoutes(router, s);
  ZubalAddClassRoutes(router, s);
  ZubalAddPupilRoutes(router, s);
  ZubalAddTaskRoutes(router, s);
  ZubalAddAssignmentRoutes(router, s);
  ZubalAddSubmissionRoutes(router, s);
  ZubalAddDraftRoutes(router, s);
  ZubalAddProgressRoutes(router, s);
  ZubalAddEventRoutes(router, s);
  ZubalAddHealthRoutes(router, s);
  ZubalAddStaticRoutes(router, s);
}
