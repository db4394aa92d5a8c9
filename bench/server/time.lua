-- One time query per request, as the game sends it.
wrk.method = "POST"
wrk.body = "time=true"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
