# The fuzz targets, one line each: the name (its entry fuzz/<name>/fuzz_<name>.cpp defines
# fuzz_<name>(const QByteArray&), its corpus is fuzz/<name>/corpus/) and the app sources its
# reader needs beyond the common ones of fuzz/CMakeLists.txt. Read by the fuzz build and by the
# corpus replay of the normal tests.
skyvane_fuzz_target(qcm_bank training/qcm/QcmQuestionService.cpp training/qcm/QcmQuestion.cpp)
skyvane_fuzz_target(qr_bank training/flashcards/QuestionService.cpp training/qcm/QcmQuestion.cpp)
skyvane_fuzz_target(exam_records ${skyvane_fuzz_training})
skyvane_fuzz_target(bookmarks ${skyvane_fuzz_training})
skyvane_fuzz_target(dossier_index dossier/DossierService.cpp dossier/DossierInfo.cpp)
skyvane_fuzz_target(dossier_cloud dossier/CloudDossierService.cpp dossier/DossierService.cpp dossier/DossierInfo.cpp)
skyvane_fuzz_target(notam_answer notam/NotamService.cpp notam/Notam.cpp)
skyvane_fuzz_target(avwx_answer weather/AvwxService.cpp weather/AvwxMetar.cpp)
skyvane_fuzz_target(checkwx_answer dossier/CheckWxAnswer.cpp)
skyvane_fuzz_target(update_manifest update/UpdateManifest.cpp)
skyvane_fuzz_target(preferences)
skyvane_fuzz_target(settings_file)
skyvane_fuzz_target(local_documents)
skyvane_fuzz_target(firestore_values cloud/firebase/FirestoreDocuments.cpp cloud/firebase/FirestoreValues.cpp ${skyvane_fuzz_cloud})
skyvane_fuzz_target(firebase_answers cloud/firebase/FirestoreDocuments.cpp cloud/firebase/FirestoreValues.cpp
    cloud/firebase/FirebaseAuth.cpp cloud/firebase/FirebaseRest.cpp platform/SecureStorage.cpp ${skyvane_fuzz_cloud})
