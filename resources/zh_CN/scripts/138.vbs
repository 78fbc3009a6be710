Function OnBeginPrint(State)
'State = 0 : Variable UpdateData
'State = 1 : Label Preview
'State = 2 : Label Print
End Function

Function OnBeginLabel()
End Function

Function OnEndLabel()
End Function

Function OnEndPrint()
End Function
