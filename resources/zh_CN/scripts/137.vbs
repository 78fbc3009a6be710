' 公共函数：所有变量的脚本都可以调用。

' The modulo-10 check digit of a digit string, weights 3 and 1 alternating from the
' rightmost digit; empty for an empty value or one with a non-digit.
Function UccMode10(Value)
    Dim i, c, total, weight
    UccMode10 = ""
    If Len(Value) = 0 Then Exit Function
    total = 0
    weight = 3
    For i = Len(Value) To 1 Step -1
        c = Mid(Value, i, 1)
        If c < "0" Or c > "9" Then Exit Function
        total = total + CInt(c) * weight
        weight = 4 - weight
    Next
    If total Mod 10 = 0 Then
        UccMode10 = "0"
    Else
        UccMode10 = CStr(10 - total Mod 10)
    End If
End Function

' The modulo-43 check character of Code 39 data; empty for an empty value or one with
' a character Code 39 cannot hold.
Function Mode43(Value)
    Dim table, i, c, n, total
    table = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"
    Mode43 = ""
    If Len(Value) = 0 Then Exit Function
    total = 0
    For i = 1 To Len(Value)
        c = UCase(Mid(Value, i, 1))
        n = InStr(table, c)
        If n = 0 Then Exit Function
        total = total + n - 1
    Next
    Mode43 = Mid(table, (total Mod 43) + 1, 1)
End Function
