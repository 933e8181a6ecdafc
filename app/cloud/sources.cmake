skyvane_domain_sources(
    AuthErrors.cpp AuthErrors.h
    CallableHelper.cpp CallableHelper.h
    CloudApp.cpp CloudApp.h
    CloudAuth.h
    CloudDocuments.h
    CloudError.h
    CloudFiles.h
    CloudFunctions.h
    FirestoreService.cpp FirestoreService.h
    HttpsFunctions.cpp HttpsFunctions.h
    ServerTime.cpp ServerTime.h
    firebase/FirebaseAuth.cpp firebase/FirebaseAuth.h
    firebase/FirebaseCloud.cpp firebase/FirebaseCloud.h
    firebase/FirebaseFiles.cpp firebase/FirebaseFiles.h
    firebase/FirebaseRest.cpp firebase/FirebaseRest.h
    firebase/FirestoreDocuments.cpp firebase/FirestoreDocuments.h
    firebase/FirestoreListener.cpp firebase/FirestoreListener.h
    firebase/FirestorePendingWrites.cpp firebase/FirestorePendingWrites.h
    firebase/FirestoreQueries.cpp firebase/FirestoreQueries.h
    firebase/FirestoreTransport.cpp firebase/FirestoreTransport.h
    firebase/FirestoreValues.cpp firebase/FirestoreValues.h
    firebase/FirestoreWrites.cpp firebase/FirestoreWrites.h
    local/LocalAsync.h
    local/LocalAuth.cpp local/LocalAuth.h
    local/LocalCloud.cpp local/LocalCloud.h
    local/LocalCloudAdmin.cpp local/LocalCloudAdmin.h
    local/LocalCrypto.cpp local/LocalCrypto.h
    local/LocalDocuments.cpp local/LocalDocuments.h
    local/LocalFiles.cpp local/LocalFiles.h
    local/LocalFunctions.cpp local/LocalFunctions.h
    local/LocalJson.cpp local/LocalJson.h
    local/LocalOperation.h
    local/LocalPaths.cpp local/LocalPaths.h
    local/LocalRules.cpp local/LocalRules.h
    local/LocalStore.cpp local/LocalStore.h
)
